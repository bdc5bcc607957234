// Tests of nextToken: the tokens split off, and what an empty text leaves alone.
#include "support/NextToken.h"

#include <gtest/gtest.h>

// nextToken cuts the text before the first delimiter into the token and removes both from the
// text, answering false. On an empty text it answers true and changes neither string, so the last
// token is still there after the loop ends.
TEST(NextTokenTest, ThreeCallsOnTwoTokens) {
  std::string text = "a,b";
  std::string token = "unchanged";
  EXPECT_FALSE(nextToken(text, token, ','));
  EXPECT_EQ(token, "a");
  EXPECT_EQ(text, "b");
  EXPECT_FALSE(nextToken(text, token, ','));
  EXPECT_EQ(token, "b");
  EXPECT_EQ(text, "");
  EXPECT_TRUE(nextToken(text, token, ','));
  EXPECT_EQ(token, "b");
  EXPECT_EQ(text, "");
}

TEST(NextTokenTest, LeadingAndDoubledDelimitersGiveEmptyTokens) {
  // Splits into "", "x", "" and then leaves "y", so adjacent delimiters are not merged.
  std::string text = ",x,,y";
  std::string token;
  EXPECT_FALSE(nextToken(text, token, ','));
  EXPECT_EQ(token, "");
  EXPECT_EQ(text, "x,,y");
  EXPECT_FALSE(nextToken(text, token, ','));
  EXPECT_EQ(token, "x");
  EXPECT_FALSE(nextToken(text, token, ','));
  EXPECT_EQ(token, "");
  EXPECT_EQ(text, "y");
}

TEST(NextTokenTest, TrailingDelimiterLeavesTheTextEmpty) {
  std::string text = "last;";
  std::string token;
  EXPECT_FALSE(nextToken(text, token, ';'));
  EXPECT_EQ(token, "last");
  EXPECT_EQ(text, "");
  EXPECT_TRUE(nextToken(text, token, ';'));
}
