// A settings object of the test's own with the program's switches: a table that cannot be
// opened is an error code rather than a report, and a create replaces the file it finds. Its
// own, so that an error code never leaks from one test into the next, and apart from the
// program's, because the engine refuses a second open of one table through one settings
// object while the code under test may hold it open.
#pragma once

#include "engine/d4all.h"

namespace tov::test {

struct QuietSettings : CODE4 {
  QuietSettings() {
    errOpen = false;
    safety = false;
  }
};

}  // namespace tov::test
