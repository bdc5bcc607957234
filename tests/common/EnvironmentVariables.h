// Environment variables that a test changes, given back as they were (set or unset) when the
// scope ends, so that the next test meets the environment the run started with.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tov::test {

class EnvironmentVariables {
 public:
  explicit EnvironmentVariables(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~EnvironmentVariables() {
    for (const auto& [name, value] : saved_) set(name.c_str(), value);
  }
  EnvironmentVariables(const EnvironmentVariables&) = delete;
  EnvironmentVariables& operator=(const EnvironmentVariables&) = delete;

  // Sets the variable, or unsets it for no value.
  static void set(const char* name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The variables the kit's file search reads: ZINC_PATH and PATH for the directories, ZINC_LANG
// for the language.
class KitSearchVariables : public EnvironmentVariables {
 public:
  KitSearchVariables() : EnvironmentVariables({"ZINC_PATH", "PATH", "ZINC_LANG"}) {}
};

// The local time zone for a scope: TZ set and read again by the C library, and the zone that
// was in use before back when the scope ends.
class TimeZone {
 public:
  TimeZone() {
    if (const char* zone = std::getenv("TZ")) previous_ = zone;
  }
  explicit TimeZone(const char* zone) : TimeZone() { use(zone); }
  ~TimeZone() {
    EnvironmentVariables::set("TZ", previous_);
    ::tzset();
  }
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

  static void use(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
  }

 private:
  std::optional<std::string> previous_;
};

}  // namespace tov::test
