// The set-up of the tests that work with the program's tables: a fresh directory as the
// current directory, the engine's reports recorded instead of waiting for a key, and the
// program's settings without an error code left by the test before; with the readers that
// look at what a test left there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/Database.h"
#include "tests/common/EngineReports.h"
#include "tests/common/ScratchDirectory.h"
#include "tests/common/TableReader.h"

namespace tov::test {

class TableDirectoryFixture : public ::testing::Test {
 protected:
  explicit TableDirectoryFixture(const std::string& prefix = "tov-tables")
      : scratchDirectory(prefix) {}

  void SetUp() override { Database::defaultSettings()->errorCode = 0; }
  void TearDown() override { Database::defaultSettings()->errorCode = 0; }

  static bool exists(const std::string& path) { return std::filesystem::exists(path); }
  static std::string readFile(const std::string& path) { return tov::test::readFile(path); }
  static std::vector<std::vector<std::string>> readTable(const std::string& path,
                                                         const std::vector<std::string>& fields) {
    return tov::test::readTable(path, fields);
  }

  // In this order: what works in the directory goes before it, and the recorder outlives
  // every table a test leaves open.
  ScratchDirectory scratchDirectory;
  CurrentDirectory inside{scratchDirectory.path()};
  const std::filesystem::path directory{scratchDirectory.path()};
  EngineReportRecorder recorder;
  const std::vector<int>& engineReports = recorder.numbers;
};

}  // namespace tov::test
