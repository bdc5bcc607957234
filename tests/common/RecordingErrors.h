// The kit's error reports recorded instead of shown: an error system that keeps each text a
// window object reports and answers at once, where the real one would wait in a message
// window for a key the test never gives.
#pragma once

#include <string>
#include <vector>

#include "kit/Kit.h"

namespace tov::test {

class RecordingErrors : public UI_ERROR_SYSTEM {
 public:
  EVENT_TYPE ReportError(UI_WINDOW_MANAGER*, int, const char* text) override {
    reports.emplace_back(text ? text : "");
    return 0;
  }
  std::vector<std::string> reports;
};

}  // namespace tov::test
