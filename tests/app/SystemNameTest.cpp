// System names where they enter: upper-cased and stripped, the rule a name must keep, the
// refusal's text, and the comparison that ignores case.
#include <gtest/gtest.h>

#include "app/SystemName.h"

namespace {

TEST(SystemNameTest, NamesAreStrippedAndUpperCased) {
  EXPECT_EQ(systemNameOf("net"), "NET");
  EXPECT_EQ(systemNameOf("  Other "), "OTHER");
  EXPECT_EQ(systemNameOf("m\x84x&1"), "M\x84X&1");  // only a to z change
  EXPECT_EQ(systemNameOf("   "), "");
}

TEST(SystemNameTest, ASystemNameHasOneToEightCharactersWithoutBlankDotOrSeparator) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {"NET", true},  {"LONGNAME", true},   {"MIXED&1", true},   {"A", true},
      {"", false},    {"LONGNAME9", false}, {"TWO WORD", false}, {"A.B", false},
      {"A/B", false}, {"A\\B", false},      {"A\tB", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isSystemName(c.name), c.valid) << c.name;
}

TEST(SystemNameTest, TheRefusalNamesTheFileAndTheRule) {
  EXPECT_EQ(packetNameRefusal("VeryLongName.tov"),
            "VeryLongName.tov cannot be imported.\r\nA packet is named after its system: 1 to 8 "
            "characters\r\n"
            "before .TOV, with no blank or dot.");
}

TEST(SystemNameTest, NamesThatDifferOnlyInCaseAreTheSame) {
  EXPECT_TRUE(sameSystemName("net", "NET"));
  EXPECT_TRUE(sameSystemName("NET", "NET"));
  EXPECT_FALSE(sameSystemName("NET", "NET "));
  EXPECT_FALSE(sameSystemName("NET", "NEU"));
}

}  // namespace
