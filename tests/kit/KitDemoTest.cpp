// kit_demo's Main on the headless display: the test window from the built p_tov.dat, keys
// through buttons, message window, list and a table of 10,000 rows, and the exit question.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "KitFixture.h"

namespace {

struct Stage {
  std::function<void(HeadlessDisplay&)> input;
  std::string expected;  // on the screen once the input has been handled
};

class KitDemoTest : public KitFixture {};

}  // namespace

TEST_F(KitDemoTest, RunsTheTestWindowFromTheResourceFile) {
  searchResourcesIn(TOV_RESOURCE_DIR);
  std::vector<Stage> stages{
      {[](HeadlessDisplay& d) {
         d.pushKey(KEY_TAB);
         d.pushKey(KEY_ENTER);
       },
       "Event 10001 from POST_BUTTON"},
      {[](HeadlessDisplay& d) { d.pushKey('m', MOD_ALT); }, "Is this a message window?"},
      {[](HeadlessDisplay& d) { d.pushKey('y', MOD_ALT); }, "Message answered -2998"},
      // The main window fills the screen from its corner: the table's third row is at row 9.
      {[](HeadlessDisplay& d) { d.pushMouse(28, 9); }, "Current row 3"},
      {[](HeadlessDisplay& d) { d.pushKey(KEY_END_KEY); }, "Row 10000"},
      {[](HeadlessDisplay& d) { d.pushKey(KEY_ENTER); }, "Selected row 10000"},
      {[](HeadlessDisplay& d) { d.pushKey('e', MOD_ALT); }, "no %s format"},
      {[](HeadlessDisplay& d) { d.pushKey(KEY_ENTER); }, "Error report closed"},
      {[](HeadlessDisplay& d) { d.pushKey(KEY_ESCAPE); }, "Leave the kit demo?"},
      {[](HeadlessDisplay& d) {
         d.pushKey(KEY_TAB);
         d.pushKey(KEY_ENTER);
       },
       "Exit refused"},
      {[](HeadlessDisplay& d) { d.pushKey(KEY_ESCAPE); }, "Leave the kit demo?"},
      {[](HeadlessDisplay& d) { d.pushKey(KEY_ENTER); }, ""},
  };
  std::size_t next = 0;
  std::vector<std::string> failures;
  display->onIdle = [&](HeadlessDisplay& d) {
    if (next > 0 && !stages[next - 1].expected.empty() && d.findLine(stages[next - 1].expected) < 0)
      failures.push_back("stage " + std::to_string(next - 1) + " shows no \"" +
                         stages[next - 1].expected + "\":\n" + d.screenText());
    if (next < stages.size()) stages[next++].input(d);
  };
  EXPECT_EQ(app->Main(), 0);
  EXPECT_EQ(next, stages.size());
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
  EXPECT_GE(display->beeps, 2);  // the message window and the error report
}
