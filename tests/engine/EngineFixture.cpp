// Shared set-up for the engine's tests (see EngineFixture.h).
#include "tests/engine/EngineFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

// Gives the engine's tests short ways to build a table, fill it and look at the result, through
// the engine or as raw file bytes. File names go through path(), so they land in the test's own
// directory. create leaves its table open on the fixture's settings object, and append and text
// work on that handle until TearDown closes what is left.
void EngineTest::TearDown() {
  // Tables still open are closed by the settings object; the reports stay recorded.
  code4close(&code);
}

std::vector<unsigned char> EngineTest::fileBytes(const std::string& name) const {
  return tov::test::readBytes(path(name));
}

void EngineTest::writeBytes(const std::string& name,
                            const std::vector<unsigned char>& bytes) const {
  tov::test::writeBytes(path(name), bytes);
}

bool EngineTest::exists(const std::string& name) const {
  struct stat st {};
  return ::stat(path(name).c_str(), &st) == 0;
}

DATA4* EngineTest::create(const std::string& name, const std::vector<FIELD4INFO>& fields,
                          const std::vector<TAG4INFO>& tags) {
  // The field and tag arrays end at an entry with a null name, so each list is copied before that
  // entry is added.
  std::vector<FIELD4INFO> list = fields;
  list.push_back(FIELD4INFO{nullptr, 0, 0, 0});
  std::vector<TAG4INFO> tagList = tags;
  if (!tagList.empty()) tagList.push_back(TAG4INFO{nullptr, nullptr, nullptr, 0, 0});
  return d4create(&code, path(name).c_str(), list.data(),
                  tagList.empty() ? nullptr : tagList.data());
}

void EngineTest::append(DATA4* data, const std::vector<std::string>& values) {
  ASSERT_EQ(d4appendStart(data, 0), 0);
  d4blank(data);
  for (size_t i = 0; i < values.size(); ++i)
    f4assign(d4fieldJ(data, static_cast<int>(i + 1)), values[i].c_str());
  ASSERT_EQ(d4append(data), 0);
}

std::string EngineTest::text(DATA4* data, const char* field) {
  FIELD4* f = d4field(data, field);
  if (f == nullptr) return "<missing>";
  // The length is passed along, so the value covers just this field's bytes.
  std::string value(f4ptr(f), f4len(f));
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}
