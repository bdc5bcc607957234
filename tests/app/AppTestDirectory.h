// Test support for the application's tests: the tables' scratch directory as the current
// directory for each test, with the engine's reports recorded (tests/common), the local time
// zone fixed to UTC for the test, and small readers for tables and text files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/d4all.h"
#include "support/Database.h"
#include "tests/common/EnvironmentVariables.h"
#include "tests/common/TableDirectoryFixture.h"
#include "tests/common/TableReader.h"

class AppTestDirectory : public tov::test::TableDirectoryFixture {
 protected:
  AppTestDirectory() : TableDirectoryFixture("tov-app") {}

  static std::uintmax_t fileSize(const std::string& path) {
    return std::filesystem::file_size(path);
  }

  static std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(readFile(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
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

  const tov::test::TimeZone utc{"UTC"};
};
