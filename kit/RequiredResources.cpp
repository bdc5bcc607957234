// The list of required stored objects and its check against the storage search.
#include "kit/RequiredResources.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "kit/UI_STORAGE.h"

namespace {

// A function's static, so that static initialisers of any file may add to it.
std::vector<std::pair<std::string, std::vector<std::string>>>& required() {
  static std::vector<std::pair<std::string, std::vector<std::string>>> list;
  return list;
}

std::string checkOne(const std::string& fileName, const std::vector<std::string>& names) {
  UI_STORAGE storage(fileName);
  if (!storage.IsValid()) {
    std::string searched = storage.SearchReport();
    // The report of searched places may be empty; "nowhere" keeps the sentence whole.
    if (searched.empty()) searched = "nowhere";
    return "no usable " + fileName + " was found; searched " + searched;
  }
  for (const std::string& name : names) {
    if (storage.Contains(name)) continue;
    std::error_code error;
    // The absolute path shows which file was opened whatever the working directory. If it cannot
    // be formed, error is set and the path is given as the storage has it, without an exception.
    std::filesystem::path found = std::filesystem::absolute(storage.Path(), error);
    std::string message =
        (error ? storage.Path() : found.string()) + " has no " + name + ", which the program needs";
    std::string searched = storage.SearchReport();
    if (!searched.empty()) message += "; searched before it " + searched;
    return message;
  }
  return {};
}

}  // namespace

// Each file name has one entry, matched exactly, and later calls add their names to it, so
// checkOne opens each file once. A name required twice is merely looked up twice. A call with no
// names still requires the file itself to be usable.
void requireStoredObjects(const std::string& fileName, const std::vector<std::string>& names) {
  for (auto& [file, objects] : required()) {
    if (file != fileName) continue;
    objects.insert(objects.end(), names.begin(), names.end());
    return;
  }
  required().emplace_back(fileName, names);
}

// Files are checked in the order they were first required, and the first problem ends the check.
// An empty answer means that every file was usable and held all its names; main starts the
// application only then.
std::string checkRequiredStoredObjects() {
  for (const auto& [file, objects] : required()) {
    std::string problem = checkOne(file, objects);
    if (!problem.empty()) return problem;
  }
  return {};
}
