// The resource compiler's source: objects and their attributes become stored windows, and
// every malformed line is refused with its line number.
#include "ResourceSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/kit/KitFixture.h"

namespace {

// Feeds small window sources to compileResourceSource and checks either the windows that come back
// or the error text. Good source mostly goes through this helper, which compiles into a fresh
// storage and loads one window back by name, so parsing and the stored form are tested together. A
// failed compile is recorded without stopping the test, and callers check the returned pointer
// before they use it. Bad source is compiled directly, and the start of its message is compared.
std::unique_ptr<UI_WINDOW_OBJECT> compileAndLoad(const std::string& source, const char* name) {
  UI_STORAGE storage;
  std::string error;
  EXPECT_TRUE(compileResourceSource(source, storage, &error)) << error;
  return std::unique_ptr<UI_WINDOW_OBJECT>(UI_WINDOW_OBJECT::New(name, &storage));
}

}  // namespace

// The raw string leaves the backslashes in place, so the resource compiler itself has to resolve
// the escapes. The window is declared as TOV_QUEUE and loaded as tov_queue, and MEMO is fetched as
// memo: names match whatever their case.
TEST(ResourceSourceTest, BuildsWindowsWithTheirChildren) {
  auto window = compileAndLoad(R"(
# a comment
window TOV_QUEUE left=1 top=2 width=70 height=20 title="Queue \"list\""
  string id=FNAME_STRING left=1 top=1 width=14 max=12 text="x\x41y"
  prompt left=1 top=0 text="Files:"
  button id=REMOVE left=1 top=3 width=10 text="&Remove" btflags=0x241 value=10100
  vtlist id=QUEUE_VT_LIST left=20 top=1 width=10 height=8 woflags=0x4
    button text="NET" btflags=0x241 value=10102
  end
  table id=T left=32 top=1 width=30 height=10 records=12 woflags=0x208
    scrollbar sbflags=2 woflags=0x224
    record width=28 height=1 userfunction=someRow
      string id=RECORD_OBJECT left=0 top=0 width=28 max=80 woflags=0x10 woaflags=0x2
    end
  end
  integer id=COUNT left=1 top=5 width=6 value=42 range="0..99"
  date id=DAY left=10 top=5 width=10 dtflags=2
  text id=MEMO left=1 top=6 width=20 height=3 text="a\r\nb" txflags=1
end
window EXIT_APPLICATION width=30 height=6
end
)",
                               "tov_queue");
  ASSERT_NE(window, nullptr);
  auto* w = dynamic_cast<UIW_WINDOW*>(window.get());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->title, "Queue \"list\"");
  EXPECT_EQ(w->relative, UI_REGION::FromSize(1, 2, 70, 20));
  auto* field = findChild<UIW_STRING>(w, "FNAME_STRING");
  ASSERT_NE(field, nullptr);
  // The escape \x41 is the character A, and the y after it is no hex digit, so x\x41y becomes the
  // three characters xAy.
  EXPECT_EQ(field->DataGet(), "xAy");
  EXPECT_EQ(field->MaxLength(), 12);
  auto* button = findChild<UIW_BUTTON>(w, "REMOVE");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->btFlags, BTF_NO_TOGGLE | BTF_AUTO_SIZE | BTF_SEND_MESSAGE);
  EXPECT_EQ(button->value, 10100);
  auto* list = findChild<UIW_VT_LIST>(w, "QUEUE_VT_LIST");
  ASSERT_NE(list, nullptr);
  // The list's own "end" closes it, so the NET button is its one child and the table that follows
  // belongs to the window again.
  EXPECT_EQ(list->children.size(), 1u);
  auto* table = findChild<UIW_TABLE>(w, "T");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Records(), 12);
  EXPECT_EQ(table->woFlags, WOF_NO_ALLOCATE_DATA | WOF_NON_FIELD_REGION);
  EXPECT_EQ(table->Record()->UserFunctionName(), "someRow");
  // This field stands inside the record of the table, two levels below the window, so the search
  // from the window has to go down through nested objects.
  auto* text = findChild<UIW_STRING>(w, "RECORD_OBJECT");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->woFlags, WOF_VIEW_ONLY);
  EXPECT_EQ(text->woAdvancedFlags, WOAF_NON_CURRENT);
  auto* count = dynamic_cast<UIW_INTEGER*>(w->Get("COUNT"));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->Value(), 42);
  EXPECT_EQ(count->Range(), "0..99");
  auto* day = dynamic_cast<UIW_DATE*>(w->Get("DAY"));
  ASSERT_NE(day, nullptr);
  EXPECT_EQ(day->dtFlags, DTF_ISO);
  auto* memo = dynamic_cast<UIW_TEXT*>(w->Get("memo"));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->DataGet(), "a\r\nb");
}

TEST(ResourceSourceTest, RefusesMalformedSourceWithTheLine) {
  struct Case {
    const char* source;
    const char* message;
  } cases[] = {
      {"window A\nstring left=x\nend\n", "line 2: \"left\" needs a number"},
      {"window A\n  string text=\"open\nend\n", "line 2: text without its closing quote"},
      {"window A\n  widget\nend\n", "line 2: unknown object \"widget\""},
      {"window A\n  string colour=3\nend\n", "line 2: \"string\" takes no \"colour\""},
      {"window A\n  vtlist\n", "line 2: \"vtlist\" without its \"end\""},
      {"string left=1\n", "line 1: only windows stand at the top level"},
      {"window\nend\n", "line 1: a window needs its name"},
      {"window A\nend\nwindow a\nend\n", "line 3: window \"a\" defined twice"},
      {"end\n", "line 1: only windows stand at the top level"},
      {"window A\n  button value=40000\nend\n", "line 2: \"value\" must fit 16 bits"},
      {"window A\n  string woflags=0x10000\nend\n", "line 2: \"woflags\" must fit 16 bits"},
      {"window A\n  string text=\"\\q\"\nend\n", "line 2: unknown escape \\q"},
      {"window A left=1 left=2\nend\n", "line 1: \"left\" given twice"},
      {"window A\n  window B\n  end\nend\n", "line 2: a window stands only at the top level"},
      {"window A\n\n  button btflags=BTF_SEND_MESAGE\nend\n",
       "line 3: \"btflags\" takes no flag \"BTF_SEND_MESAGE\""},
      {"window A\n  button btflags=WOF_BORDER\nend\n",
       "line 2: \"btflags\" takes no flag \"WOF_BORDER\""},
      {"window A\n  string woflags=WOAF_MODAL\nend\n",
       "line 2: \"woflags\" takes no flag \"WOAF_MODAL\""},
      {"window A\n  string woflags=WOF_BORDER||WOF_VIEW_ONLY\nend\n",
       "line 2: \"woflags\" takes no flag \"\""},
      {"window A\n  string woflags=WOF_BORDER|\nend\n", "line 2: \"woflags\" ends with '|'"},
      {"window A\n  string woflags=WOF_BORDER|0x10\nend\n",
       "line 2: \"woflags\" takes no flag \"0x10\""},
      {"window A\n  button numberid=BTF_AUTO_SIZE\nend\n", "line 2: \"numberid\" needs a number"},
  };
  for (const Case& c : cases) {
    // A fresh storage for each case keeps a window A left by an earlier case from being taken for
    // a duplicate.
    UI_STORAGE storage;
    std::string error;
    EXPECT_FALSE(compileResourceSource(c.source, storage, &error)) << c.source;
    // Searching backwards from position 0 can match only at the very start, so the result is 0
    // when the error begins with the expected text. The error may go on after it.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.source << " gave " << error;
  }
}

TEST(ResourceSourceTest, TakesFlagNamesAsTheirValues) {
  struct Case {
    const char* named;
    const char* numbered;
  } cases[] = {
      {"btflags=BTF_NO_TOGGLE|BTF_AUTO_SIZE|BTF_SEND_MESSAGE", "btflags=0x241"},
      {"btflags=BTF_NO_FLAGS", "btflags=0"},
      {"woflags=WOF_BORDER|WOF_SUPPORT_OBJECT|WOF_NON_FIELD_REGION", "woflags=0x224"},
      {"woflags=WOF_VIEW_ONLY", "woflags=16"},
      {"woaflags=WOAF_NON_CURRENT", "woaflags=0x2"},
  };
  for (const Case& c : cases) {
    // Returns all three flag words of the button, not just the one being set, so a name whose
    // value landed in the wrong word would also make the two results differ.
    auto flagsOf = [](const std::string& attribute) {
      auto window = compileAndLoad(
          "window A width=40 height=10\n  button id=B width=8 " + attribute + "\nend\n", "A");
      auto* button = window ? findChild<UIW_BUTTON>(window.get(), "B") : nullptr;
      EXPECT_NE(button, nullptr) << attribute;
      // An ASSERT cannot be used in a function that returns a value, so a missing button is
      // recorded as a failure above and an empty list is returned instead of following a null
      // pointer.
      if (!button) return std::vector<UIF_FLAGS>{};
      return std::vector<UIF_FLAGS>{button->btFlags, button->woFlags, button->woAdvancedFlags};
    };
    EXPECT_EQ(flagsOf(c.named), flagsOf(c.numbered)) << c.named;
  }
}

// The cases sit on both sides of the limit. A button 10 wide at left 8 ends at 18 and fits; at
// left 9 it ends at 19 and is refused. Rows count from 0, so top 3 is the last of the four and top
// 4 lies outside. A prompt without a width is as wide as its text, and the message names an object
// by its id or, lacking one, by its text.
TEST(ResourceSourceTest, RefusesAChildOutsideItsWindowsClientArea) {
  // A 20 by 6 window with a border has a client area of 18 by 4.
  struct Case {
    const char* child;
    const char* message;  // empty: the child fits
  } cases[] = {
      {"prompt left=0 top=0 text=\"exactly eighteen..\"", ""},
      {"button id=OK left=8 top=3 width=10 text=\"&OK\"", ""},
      {"prompt left=1 top=0 text=\"eighteen and more..\"",
       "line 3: window \"A\": prompt \"eighteen and more..\" at left 1, top 0, 19 wide and 1 high "
       "lies outside the "
       "client area of 18 by 4"},
      {"button id=OK left=9 top=3 width=10 text=\"&OK\"",
       "line 3: window \"A\": button OK at left 9, top 3"},
      {"string id=LOW left=0 top=4 width=5", "line 3: window \"A\": string LOW at left 0, top 4"},
      {"string id=NEG left=-1 top=0 width=5", "line 3: window \"A\": string NEG at left -1"},
      {"vtlist id=TALL left=0 top=0 width=5 height=5\n  end", "line 3: window \"A\": vtlist TALL"},
      // Placed by the flow of the free area: only its size counts.
      {"string id=ROW left=30 top=9 width=18 woflags=0x200", ""},
      {"string id=ROW left=0 top=0 width=19 woflags=0x200", "line 3: window \"A\": string ROW"},
  };
  for (const Case& c : cases) {
    std::string source = std::string("window A width=20 height=6\n") +
                         "  prompt left=0 top=1 text=\"fits\"\n  " + c.child + "\nend\n";
    UI_STORAGE storage;
    std::string error;
    bool compiled = compileResourceSource(source, storage, &error);
    if (*c.message == '\0') {
      EXPECT_TRUE(compiled) << c.child << ": " << error;
      continue;
    }
    EXPECT_FALSE(compiled) << c.child;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.child << " gave " << error;
  }
  // Without a border the whole window is the client area.
  UI_STORAGE storage;
  std::string error;
  // The text is 20 characters long and top 5 is the last of six rows, so the prompt fits only if
  // no cell is taken off for a border.
  EXPECT_TRUE(
      compileResourceSource("window B width=20 height=6 woflags=0\n  prompt left=0 top=5 "
                            "text=\"twenty characters...\"\nend\n",
                            storage, &error))
      << error;
}
