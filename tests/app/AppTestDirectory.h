// Test support for the application's tests: a fresh temporary directory as the current
// directory for each test, the engine's console report recorded instead of waiting for a
// key, the local time zone fixed, and small readers for tables and text files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/d4all.h"
#include "support/Database.h"
#include "tests/common/EngineReports.h"
#include "tests/common/ScratchDirectory.h"
#include "tests/common/TableReader.h"

class AppTestDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    Database::defaultSettings()->errorCode = 0;
  }

  void TearDown() override { Database::defaultSettings()->errorCode = 0; }

  static bool exists(const std::string& path) { return std::filesystem::exists(path); }

  static std::uintmax_t fileSize(const std::string& path) {
    return std::filesystem::file_size(path);
  }

  static std::string readFile(const std::string& path) { return tov::test::readFile(path); }

  static std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(readFile(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Every record of a table as the raw bytes of the named fields, in record order.
  static std::vector<std::vector<std::string>> readTable(const std::string& path,
                                                         const std::vector<std::string>& fields) {
    return tov::test::readTable(path, fields);
  }

  // The structure of a table: name, type, length per field, in order.
  static std::vector<std::string> structure(const std::string& path) {
    std::vector<std::string> fields;
    for (const tov::test::StoredField& field : tov::test::readStructure(path))
      fields.push_back(field.name + " " + field.type + " " + std::to_string(field.length));
    return fields;
  }

  static long recordCount(const std::string& path) {
    Database table(path, Database::defaultSettings());
    table.open();
    const long count = d4recCount(table.data);
    table.close();
    return count;
  }

  tov::test::ScratchDirectory scratchDirectory{"tov-app"};
  tov::test::CurrentDirectory inside{scratchDirectory.path()};
  const std::filesystem::path directory{scratchDirectory.path()};
  tov::test::EngineReportRecorder recorder;
  const std::vector<int>& engineReports = recorder.numbers;
};
