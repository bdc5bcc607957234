// The per-system tables' paths and fields, the bucket rule of the file lists, the request
// queue's name and the rule for names from a packet.
#include "app/SystemTables.h"

#include "app/Blanks.h"
#include "support/Database.h"

const char* const REQUEST_QUEUE_PATTERN = "*.REQ";

namespace {

// The eighth byte of a file list's name.
constexpr std::size_t BUCKET_BYTE = 7;

std::string areasDirectory(const std::string& system) { return system + "/AREAS"; }

std::string fileListsDirectory(const std::string& system) { return system + "/DIRFILES"; }

}  // namespace

void addFields(Database& table, std::span<const TableField> fields) {
  for (const TableField& field : fields) table.addField(field.name, field.type, field.length, 0);
}

void createTable(Database& table, std::span<const TableField> fields) {
  addFields(table, fields);
  table.create();
}

std::string areaNamesPath(const std::string& system) { return system + "/_ANAMES.DBF"; }

std::string diskNamesPath(const std::string& system) { return system + "/_DNAMES.DBF"; }

std::string areaDirectoriesPath(const std::string& system, const std::string& area) {
  return areasDirectory(system) + "/" + area;
}

char fileListBucket(const std::string& eightByteName) {
  // "FILES003" gives '3'; a name shorter than eight bytes gives zero, as a zero eighth byte does,
  // and so picks no bucket.
  return eightByteName.size() > BUCKET_BYTE ? eightByteName[BUCKET_BYTE] : '\0';
}

std::string fileListPath(const std::string& system, const std::string& list, char bucket) {
  std::string path = fileListsDirectory(system) + "/";
  // System "ABC", list "FILES003" and bucket '3' give "ABC/DIRFILES/3/FILES003"; a zero bucket
  // gives "ABC/DIRFILES/FILES003".
  if (bucket != '\0') path += std::string(1, bucket) + "/";
  return path + list;
}

std::vector<std::string> systemDirectories(const std::string& system) {
  std::vector<std::string> directories{system, areasDirectory(system), fileListsDirectory(system)};
  // The digit is a character, so it is appended as the text "0" to "9".
  for (char digit = '0'; digit <= '9'; ++digit)
    directories.push_back(fileListsDirectory(system) + "/" + digit);
  return directories;
}

std::string requestQueueName(const std::string& system) { return stripBlanks(system) + ".REQ"; }

bool isSafePathComponent(const std::string& name, NameBlanks blanks) {
  // The length 3 is needed: without it the set would end at its NUL, and a name holding one would
  // pass.
  if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) return false;
  // Without a blank, find gives npos and substr takes the whole name. A leading blank leaves an
  // empty part, which is refused. ".. X" is refused by its part ".." but passes as a whole name,
  // so neither mode replaces the other.
  const std::string seen =
      blanks == NameBlanks::partBeforeFirst ? name.substr(0, name.find(' ')) : name;
  return !seen.empty() && seen != "." && seen != "..";
}
