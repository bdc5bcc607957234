// Shared set-up for the engine's tests: a fresh directory per test, a settings object, and
// a report function that records the engine's console reports instead of waiting for a key.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/d4all.h"
#include "tests/common/EngineReports.h"
#include "tests/common/ScratchDirectory.h"

class EngineTest : public ::testing::Test {
 protected:
  void TearDown() override;

  std::string path(const std::string& name) const { return directory + "/" + name; }
  std::vector<unsigned char> fileBytes(const std::string& name) const;
  void writeBytes(const std::string& name, const std::vector<unsigned char>& bytes) const;
  bool exists(const std::string& name) const;
  // A table of the given fields (name, type, length, decimals), left open.
  DATA4* create(const std::string& name, const std::vector<FIELD4INFO>& fields,
                const std::vector<TAG4INFO>& tags = {});
  // Appends one record with the texts assigned field by field.
  void append(DATA4* data, const std::vector<std::string>& values);
  std::string text(DATA4* data, const char* field);  // the field's bytes, blanks trimmed at the end

  tov::test::ScratchDirectory scratch{"engine-test"};  // first: it outlives the open tables
  std::string directory = scratch.path();
  tov::test::EngineReportRecorder recorder;  // before the settings: their closing reports too
  std::vector<tov::test::EngineReport>& reports = recorder.reports;
  CODE4 code;
};
