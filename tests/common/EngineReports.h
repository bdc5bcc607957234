// The engine's console reports recorded instead of shown: a report would otherwise print to
// standard error and wait for a key. The recorder takes the report function over for its
// scope and gives it back, also when an assertion ended the test early, so that a later
// test's report never reaches an object that is gone. Declare it before the settings objects
// and tables of the test: what they report while they close is recorded too.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/d4all.h"

namespace tov::test {

struct EngineReport {
  int number;
  std::string text;  // the formatted report, "Error Number" line, context and all
};

inline std::ostream& operator<<(std::ostream& out, const EngineReport& report) {
  return out << report.number << " " << report.text;
}

class EngineReportRecorder {
 public:
  EngineReportRecorder() {
    error4setReportFunction([this](int number, const std::string& text) {
      reports.push_back(EngineReport{number, text});
      numbers.push_back(number);
      texts.push_back(text);
      if (onReport) onReport(number);
    });
  }
  ~EngineReportRecorder() { error4setReportFunction(nullptr); }
  EngineReportRecorder(const EngineReportRecorder&) = delete;
  EngineReportRecorder& operator=(const EngineReportRecorder&) = delete;

  void clear() {
    reports.clear();
    numbers.clear();
    texts.clear();
  }

  // The reports in order; numbers and texts are the same reports, for tests that check only
  // which came or only what they said.
  std::vector<EngineReport> reports;
  std::vector<int> numbers;
  std::vector<std::string> texts;
  // Called after each report is recorded, for a test that acts while the report is shown.
  std::function<void(int number)> onReport;
};

}  // namespace tov::test
