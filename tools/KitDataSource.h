// The readable sources of the kit's data files, resources/kit/iso.txt and i18n.txt, and the
// checks that keep a mistake in them from reaching a user's screen.
//
// iso.txt: one line per byte, all 256 in any order, each once:
//   0xB3  U+2502  '|'  # box drawings light vertical
// the byte, the character it shows as, its printable ASCII stand-in in single quotes; a '#'
// outside the quotes starts a comment, as does a line's first '#'.
//
// i18n.txt, in UTF-8 (every character must be in code page 437, the kit's text):
//   language de Deutsch
//     OK_BUTTON   "&OK"
//     DATE        "DD.MM.YYYY"
//   end
// Each language gives every key of KitLanguage::KeyOf once; English ("en") must be there.
// Button labels carry one hot key each ('&' before it), distinct within a language; DATE holds
// DD, MM and YYYY once each, SHORT_DATE DD, MM and YY; the refusals (NOT_A_DATE and the others)
// hold %1 and %2 once each. Texts take the escapes \" and \\.
#pragma once

#include <string>
#include <vector>

class CodePageMap;
class KitLanguage;

// False with a message naming the line on any error.
bool compileCodePageSource(const std::string& source, CodePageMap* map, std::string* error);
bool compileLanguageSource(const std::string& source, std::vector<KitLanguage>* languages,
                           std::string* error);
