// A settings object apart from the program's, with its switches, for test helpers that read
// back or fill a table which the code under test holds open: the engine refuses a second
// open of one table through one settings object.
#pragma once

#include "engine/d4all.h"

struct ReaderSettings : CODE4 {
  ReaderSettings() {
    errOpen = false;
    safety = false;
  }
};
