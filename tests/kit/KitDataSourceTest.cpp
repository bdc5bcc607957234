// The sources of iso.dat and i18n.dat: the shipped ones compile to the kit's defaults and to
// English and German; every malformed line is refused with its line number.
#include "KitDataSource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "kit/KitLanguage.h"
#include "kit/display/CodePageMap.h"

namespace {

// Binary mode keeps the bytes as they are in the file. A file that cannot be opened gives an empty
// string, which does not compile, so a wrong path shows as a failed test.
std::string readSource(const char* name) {
  std::ifstream in(std::string(TOV_KIT_DATA_SOURCE_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A whole code page source: the lines given, then every byte they leave out as itself with
// stand-in 'x' (but the one to skip).
std::string codePageSource(const std::string& lines, int skip = -1) {
  std::string source = lines;
  char line[64];
  for (int b = 0; b < 256; ++b) {
    // The space after the number ends the match: "0x10 " is not found in a line that starts "0x100
    // ", so byte 0x10 is still filled in.
    std::snprintf(line, sizeof line, "0x%02X ", b);
    // A byte counts as given when its number starts the text or follows a line break, so one in a
    // comment further along a line does not count. The default skip of -1 matches no byte.
    if (b == skip || lines.find(line) == 0 ||
        lines.find(std::string("\n") + line) != std::string::npos)
      continue;
    std::snprintf(line, sizeof line, "0x%02X U+%04X 'x'\n", b, b);
    source += line;
  }
  return source;
}

const char* const kGerman = R"(language en English
  OK_BUTTON "&OK"
  YES_BUTTON "&Yes"
  NO_BUTTON "&No"
  CANCEL_BUTTON "&Cancel"
  ERROR_TITLE "Error"
  DATE "MM/DD/YYYY"
  SHORT_DATE "MM/DD/YY"
  NOT_A_DATE "\"%1\" is not a date. Type one as %2."
  NOT_A_NUMBER "\"%1\" is not a whole number. Type one in the range %2."
  OUTSIDE_RANGE "%1 is outside the range %2."
end
)";

}  // namespace

TEST(KitDataSourceTest, TheShippedCodePageIsTheBuiltInOne) {
  CodePageMap map;
  std::string error;
  ASSERT_TRUE(compileCodePageSource(readSource("iso.txt"), &map, &error)) << error;
  EXPECT_EQ(map, CodePageMap::BuiltIn());
}

TEST(KitDataSourceTest, TheShippedLanguagesAreEnglishAndGerman) {
  std::vector<KitLanguage> languages;
  std::string error;
  ASSERT_TRUE(compileLanguageSource(readSource("i18n.txt"), &languages, &error)) << error;
  ASSERT_EQ(languages.size(), 2u);
  for (int t = 0; t < KitLanguage::TEXT_COUNT; ++t) {
    auto text = static_cast<KitLanguage::Text>(t);
    EXPECT_EQ(languages[0].Get(text), KitLanguage::English().Get(text)) << KitLanguage::KeyOf(text);
  }
  const KitLanguage& german = languages[1];
  EXPECT_EQ(german.code, "de");
  EXPECT_EQ(german.name, "Deutsch");
  // The last text is split after \xE1 because the e that follows is a hex digit and would be taken
  // into the escape.
  const std::pair<KitLanguage::Text, const char*> texts[] = {
      {KitLanguage::OK_BUTTON, "&OK"},
      {KitLanguage::YES_BUTTON, "&Ja"},
      {KitLanguage::NO_BUTTON, "&Nein"},
      {KitLanguage::CANCEL_BUTTON, "&Abbrechen"},
      {KitLanguage::ERROR_TITLE, "Fehler"},
      {KitLanguage::DATE, "DD.MM.YYYY"},
      {KitLanguage::SHORT_DATE, "DD.MM.YY"},
      {KitLanguage::NOT_A_DATE, "\"%1\" ist kein Datum. Bitte als %2 eingeben."},
      {KitLanguage::NOT_A_NUMBER,
       "\"%1\" ist keine ganze Zahl. Bitte eine Zahl im Bereich %2 eingeben."},
      {KitLanguage::OUTSIDE_RANGE,
       "%1 liegt au\xE1"
       "erhalb des Bereichs %2."},  // sharp s in code page 437
  };
  for (const auto& [text, expected] : texts)
    EXPECT_EQ(german.Get(text), expected) << KitLanguage::KeyOf(text);
}

TEST(KitDataSourceTest, CodePageLinesTakeCommentsAndAnyOrder) {
  CodePageMap map;
  std::string error;
  std::string source =
      "# a comment\n\n0xB3  U+2502  '|'  # box drawings light vertical\n"
      "0x27 U+0027 ''' # the stand-in may be a quote\n0x23 U+0023 '#'\n";
  ASSERT_TRUE(compileCodePageSource(codePageSource(source), &map, &error)) << error;
  EXPECT_EQ(map.unicode(0xB3), 0x2502u);
  EXPECT_EQ(map.ascii(0xB3), '|');
  EXPECT_EQ(map.ascii(0x27), '\'');
  EXPECT_EQ(map.ascii(0x23), '#');
  EXPECT_EQ(map.byteFor(0x2502), 0xB3);
}

TEST(KitDataSourceTest, MalformedCodePageLinesAreRefusedWithTheirLine) {
  struct Case {
    std::string source;
    const char* error;
  };
  const Case cases[] = {
      {codePageSource("0x100 U+0041 'A'\n"), "line 1: expected a byte 0x00-0xFF"},
      {codePageSource("41 U+0041 'A'\n"), "line 1: expected a byte 0x00-0xFF"},
      {codePageSource("0x41 0041 'A'\n"), "line 1: expected a character U+XXXX"},
      {codePageSource("0x41 U+0041 A\n"), "line 1: expected a stand-in character in single quotes"},
      {codePageSource("0x41 U+0041 'A' more\n"), "line 1: unexpected text after the stand-in"},
      {codePageSource("0x41 U+D800 'A'\n"),
       "line 1: no Unicode character, or a stand-in that is not printable ASCII"},
      {codePageSource("0x41 U+0041 '\t'\n"),
       "line 1: no Unicode character, or a stand-in that is not printable ASCII"},
      {codePageSource("0x41 U+0041 'A'\n0x41 U+0041 'A'\n"), "line 2: byte given twice"},
      {codePageSource("", 0x7F), "line 255: byte 0x7F is missing"},
  };
  for (const Case& c : cases) {
    CodePageMap map;
    std::string error;
    EXPECT_FALSE(compileCodePageSource(c.source, &map, &error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(KitDataSourceTest, LanguageTextsAreCodePage437FromUtf8) {
  std::vector<KitLanguage> languages;
  std::string error;
  // English comes first because a source without it is refused. C3 A7 in the name becomes 87 and
  // C3 A9 in a text becomes 82. OUTSIDE_RANGE puts %2 before %1, which is accepted.
  std::string source = std::string(kGerman) +
                       "language fr Fran\xC3\xA7"
                       "ais\n  OK_BUTTON \"&D'accord\"\n  YES_BUTTON \"&Oui\"\n"
                       "  NO_BUTTON \"&Non\"\n  CANCEL_BUTTON \"&Annuler\"\n  ERROR_TITLE \"Erreur "
                       "\\\"\xC3\xA9\\\\\"\n"
                       "  DATE \"DD/MM/YYYY\"\n  SHORT_DATE \"DD/MM/YY\"\n  NOT_A_DATE \"%1 %2\"\n"
                       "  NOT_A_NUMBER \"%1 %2\"\n  OUTSIDE_RANGE \"%2 %1\"\nend\n";
  ASSERT_TRUE(compileLanguageSource(source, &languages, &error)) << error;
  ASSERT_EQ(languages.size(), 2u);
  EXPECT_EQ(languages[1].name,
            "Fran\x87"
            "ais");
  EXPECT_EQ(languages[1].Get(KitLanguage::ERROR_TITLE), "Erreur \"\x82\\");
}

TEST(KitDataSourceTest, MalformedLanguagesAreRefusedWithTheirLine) {
  // The English block with one line replaced (or, given no old text, one line added at its end).
  auto with = [](const std::string& old, const std::string& replacement) {
    std::string source = kGerman;
    if (old.empty()) return source.insert(source.rfind("end"), replacement);
    return source.replace(source.find(old), old.size(), replacement);
  };
  struct Case {
    std::string source;
    const char* error;
  };
  const Case cases[] = {
      {"  OK_BUTTON \"&OK\"\n", "line 1: expected: language CODE NAME"},
      {"language en\nend\n", "line 1: expected: language CODE NAME"},
      {with("end\n", ""), "line 11: language en has no end"},
      {with("end\n", "language de Deutsch\n"), "line 12: language en has no end"},
      {std::string(kGerman) + kGerman, "line 13: language en given twice"},
      {with("  DATE \"MM/DD/YYYY\"\n", ""), "line 11: language en lacks DATE"},
      {with("", "  COLOUR \"red\"\n"), "line 12: no such text: COLOUR"},
      {with("", "  DATE \"MM/DD/YYYY\"\n"), "line 12: DATE given twice"},
      {with("\"&OK\"", "&OK"), "line 2: expected a text in double quotes"},
      {with("\"&OK\"", "\"&OK"), "line 2: the text has no closing quote"},
      {with("\"&OK\"", "\"&OK\\n\""), "line 2: only \\\" and \\\\ are escapes"},
      {with("\"&OK\"", "\"&OK\" extra"), "line 2: unexpected text after the text"},
      {with("\"&OK\"", "\"&OK\xE2\x82\xAC\""),
       "line 2: a character that code page 437 does not have"},
      {with("\"&OK\"", "\"&OK\xC3\""), "line 2: a character that code page 437 does not have"},
      {with("\"&OK\"", "\"OK\""), "line 2: a button label needs one '&' before its hot key"},
      {with("\"&OK\"", "\"&O&K\""), "line 2: a button label needs one '&' before its hot key"},
      {with("\"&OK\"", "\"OK&\""), "line 2: a button label needs one '&' before its hot key"},
      {with("\"&No\"", "\"&okay\""), "line 4: two buttons of language en share a hot key"},
      {with("MM/DD/YYYY", "MM/DD/YY"), "line 7: a date needs DD, MM and YYYY once each"},
      {with("MM/DD/YYYY", "DD/DD/YYYY"), "line 7: a date needs DD, MM and YYYY once each"},
      {with("MM/DD/YY\"", "MM/DD/YYYY\""), "line 8: a short date needs DD, MM and YY once each"},
      {with("Type one as %2.", "Type one as %1."), "line 9: the text needs %1 and %2 once each"},
      {with("outside the range %2.", "outside the range."),
       "line 11: the text needs %1 and %2 once each"},
      {"", "line 0: English (en) is missing"},
  };
  for (const Case& c : cases) {
    std::vector<KitLanguage> languages;
    std::string error;
    EXPECT_FALSE(compileLanguageSource(c.source, &languages, &error)) << c.error;
    // The whole message is compared, so a change of wording or of line number fails the case.
    EXPECT_EQ(error, c.error);
  }
}
