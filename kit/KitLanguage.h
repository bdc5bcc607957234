// The kit's own texts in the language that ZINC_LANG chooses: the message window's button
// labels, the error report's title and the date formats. They are read from i18n.dat at
// start; without a usable file, or for a language the file lacks, they are English. The
// program's own texts are never translated; only what the kit itself shows is here.
//
// i18n.dat's payload (see kit/KitDataFile.h for the frame, kind "I18N", version 1); strings
// are u16 length + bytes, little-endian, their text in code page 437:
//   u16       number of languages
//   per one:  string code ("en"), string name ("English"), u16 number of texts,
//             per text: string key (a name of KeyOf, "OK_BUTTON"), string text
// A key the kit does not know is skipped, so a later file can carry more texts; a text that a
// language lacks is the built-in English one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class KitLanguage {
 public:
  enum Text {
    OK_BUTTON,      // "&OK": the letter after '&' is the button's hot key
    YES_BUTTON,     // "&Yes"
    NO_BUTTON,      // "&No"
    CANCEL_BUTTON,  // "&Cancel"
    ERROR_TITLE,    // "Error", the title of the error report
    DATE,           // "MM/DD/YYYY": DD, MM, YYYY and YY stand for the date's parts
    SHORT_DATE,     // "MM/DD/YY", the date with a two-digit year
    // A field's refusal of what was typed; %1 and %2 stand for the parts Fill puts in.
    NOT_A_DATE,     // "\"%1\" is not a date. Type one as %2." (the text, the date format)
    NOT_A_NUMBER,   // "\"%1\" is not a whole number. Type one in the range %2."
    OUTSIDE_RANGE,  // "%1 is outside the range %2." (the value, the range)
    TEXT_COUNT
  };
  static constexpr const char* kFileName = "i18n.dat";
  static constexpr const char* kKind = "I18N";
  static constexpr std::uint16_t kVersion = 1;
  static constexpr const char* kEnglish = "en";

  // The key of a text in i18n.dat and its source; false for a name that is no key.
  static const char* KeyOf(Text text);
  static bool TextOf(const std::string& key, Text* text);

  // English as built into the kit.
  static const KitLanguage& English();
  // The language in use: English until Load or Use.
  static const KitLanguage& Current();
  // Reads the file along the kit's search path and uses the language that ZINC_LANG chooses
  // (Choose). A damaged file is passed over for the next one on the path; a file missing or
  // damaged everywhere leaves English in use. Either is told in one line on standard error
  // naming the file; answers whether a file was used.
  static bool Load(const std::string& fileName = kFileName);
  static void Use(const KitLanguage& language);
  // The language a ZINC_LANG value names by code or by name, without regard to case; a region
  // or an encoding after the code ("de_DE.UTF-8") is ignored. Unset, empty or naming none of
  // them: the file's English, else the built-in one.
  static KitLanguage Choose(const std::vector<KitLanguage>& languages, const char* zincLang);

  const std::string& Get(Text text) const { return texts_[text]; }
  // The text with %1 and %2 replaced by the values, which go in as they stand: a '%' in a
  // value (a typed text) is never read as another placeholder.
  std::string Fill(Text text, const std::string& first, const std::string& second) const;
  void Set(Text text, std::string value) { texts_[text] = std::move(value); }

  static std::vector<std::uint8_t> Payload(const std::vector<KitLanguage>& languages);
  // The languages of a payload; false with the problem named when it is malformed.
  static bool FromPayload(const std::vector<std::uint8_t>& payload,
                          std::vector<KitLanguage>* languages, std::string* problem);

  std::string code;
  std::string name;

 private:
  std::array<std::string, TEXT_COUNT> texts_;
};
