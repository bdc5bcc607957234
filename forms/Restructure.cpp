// Creating the described table from its dictionary and rebuilding it, field by field, when
// its structure differs. The rebuilt table is written beside the old one and renamed over it,
// so that an interrupted run leaves the old table or the new one under the table's name,
// never none; the old data also stands under the ".$$$" name while the rebuild runs.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "forms/DictionaryValues.h"
#include "forms/FieldDictionary.h"
#include "support/MemoField.h"
#include "support/OsCalls.h"
#include "support/PathLookup.h"
#include "support/TextError.h"

using forms::firstByte;
using forms::isTrueLetter;
using forms::readNumber;

namespace {

std::string strippedText(DataField& field) {
  std::string text;
  field.getText(text, DataField::STRIP_BOTH);
  return text;
}

// The field's stored bytes, trailing blanks included, as the engine's name lookup takes them.
std::string rawText(DataField& field) { return std::string(field.ptr(), field.len()); }

// The new structure is built under a name of another stem, so that its memo file cannot
// collide with the memo file of the table being rebuilt.
std::string workFileName(const std::string& tableFile) {
  std::string memo = d4memoFileName(tableFile);
  return memo.substr(0, memo.size() - 4) + "$$$.DBF";
}

void removeIfPresent(const std::string& name) {
  if (pathExists(name)) osDelete(name.c_str());
}

void closeQuietly(Database& table) {
  try {
    table.close();
  } catch (const TextError&) {
    // Cleaning up after the failure that is on its way out; that one carries the cause.
  }
}

// A second name for the table's data file; a copy where the file system has no hard links.
bool keepUnderSecondName(const std::string& tableFile, const std::string& secondName) {
  std::error_code failed;
  std::filesystem::create_hard_link(resolvePath(tableFile), resolvePath(secondName), failed);
  if (!failed) return true;
  return osCopy(tableFile.c_str(), secondName.c_str(), 1) == osOk;
}

// The decimal value at the start of a text, over at most its first 127 characters.
double leadingNumber(const char* text) {
  char buffer[128];
  std::strncpy(buffer, text, sizeof buffer - 1);
  buffer[sizeof buffer - 1] = '\0';
  return std::strtod(buffer, nullptr);
}

// One value of the old record into the new one, converted by the receiving field's type.
// Beyond the plain conversion: memo texts are carried (into a memo, or as text into the
// other types), a text becomes a memo's text, and a number field with decimals keeps its
// fraction, since a restructure that changes one field must not damage the others.
void carryValue(DataField& target, DataField& source) {
  const char targetType = target.type();
  const char sourceType = source.type();
  if (targetType == 'M') {
    std::string text;
    if (sourceType == 'M') {
      MemoField memo(source);
      text.assign(memo.ptr(), memo.len());
    } else {
      text = source.str();
      text.erase(text.find_last_not_of(' ') + 1);
    }
    if (!text.empty())
      f4memoAssignN(target.descriptor(), text.data(), static_cast<unsigned>(text.size()));
    return;
  }
  if (sourceType == 'M') {
    MemoField memo(source);
    if (targetType == 'N' || targetType == 'F') {
      double value = leadingNumber(memo.str());
      if (target.decimals() > 0)
        target.assignDouble(value);
      else
        target.assignLong(static_cast<long>(std::fabs(value) < 9e18 ? value : 0));
      return;
    }
    target.assignFrom(memo);
    return;
  }
  if ((targetType == 'N' || targetType == 'F') && target.decimals() > 0) {
    double value =
        sourceType == 'L' ? (isTrueLetter(firstByte(source)) ? 1.0 : 0.0) : source.number();
    target.assignDouble(value);
    return;
  }
  target.assignFrom(source);
}

}  // namespace

void FieldDictionary::syncTable() {
  Database table(tableName, Database::defaultSettings());
  try {
    if (!pathExists(table.fileName)) {
      createTable(table);
    } else {
      table.open();
      if (needsRestructure(table)) restructure(table);
    }
  } catch (...) {
    closeQuietly(table);
    throw;
  }
  table.close();
}

void FieldDictionary::createTable(Database& table) {
  Database& dict = *dictionary;
  for (d4top(openData()); !d4eof(dict.data); d4skip(dict.data, 1)) {
    std::string name = strippedText(dict.field("FIELD_NAME"));
    char type = firstByte(dict.field("FIELD_TYPE"));
    std::int32_t length = readNumber(dict.field("FIELD_LEN"));
    std::int32_t decimals = readNumber(dict.field("FIELD_DEC"));
    table.addField(name, type, length, decimals);
  }
  table.create();
}

bool FieldDictionary::needsRestructure(Database& table) {
  Database& dict = *dictionary;
  DATA4* data = openData();
  if (table.data == nullptr) throw DatabaseError("Attempt to access invalid database.");
  const int fields = d4numFields(table.data);
  if (d4recCount(data) > fields) return true;
  for (int number = 1; number <= fields; ++number) {
    DataField field = table.field(number);
    d4top(data);
    if (dict.find("FIELD_NAME", field.name(), true)) return true;
    if (firstByte(dict.field("FIELD_TYPE")) != field.type()) return true;
    if (readNumber(dict.field("FIELD_LEN")) != static_cast<std::int64_t>(field.len())) return true;
    if (readNumber(dict.field("FIELD_DEC")) != field.decimals()) return true;
  }
  return false;
}

void FieldDictionary::buildFieldMap(FieldMap& map, Database& oldTable, Database& newTable) {
  Database& dict = *dictionary;
  if (oldTable.data == nullptr || newTable.data == nullptr)
    throw DatabaseError("Attempt to access invalid database.");
  // A name the table lacks is reported by the engine, which leaves its error code set and
  // would make every later move and append fail; the missing field only means that the
  // new field starts blank, so the code is put back as it stood.
  auto lookUp = [](Database& table, const std::string& name) {
    CODE4* settings = d4code(table.data);
    const int before = settings != nullptr ? settings->errorCode : 0;
    int number = d4fieldNumber(table.data, name.c_str());
    if (number < 0 && settings != nullptr) settings->errorCode = before;
    return number;
  };
  for (d4top(openData()); !d4eof(dict.data); d4skip(dict.data, 1)) {
    const int oldNo = lookUp(oldTable, rawText(dict.field("OLD_F_NAME")));
    const int newNo = lookUp(newTable, rawText(dict.field("FIELD_NAME")));
    if (oldNo > 0 && newNo > 0) map.push_back(FieldMapEntry{oldNo, newNo});
  }
}

void FieldDictionary::restructure(Database& table) {
  openData();
  table.close();
  const std::string temporary = temporaryFileName(table.fileName);
  const std::string work = workFileName(table.fileName);
  const std::string workMemo = d4memoFileName(work);
  // Left over from an interrupted run: the table's own name still holds a whole table.
  removeIfPresent(temporary);
  removeIfPresent(work);
  removeIfPresent(workMemo);
  if (!keepUnderSecondName(table.fileName, temporary))
    throw DatabaseError(temporary + " cannot be created.");

  Database oldTable(table.fileName, Database::defaultSettings());
  Database newTable(work, Database::defaultSettings());
  auto abandon = [&] {
    closeQuietly(oldTable);
    closeQuietly(newTable);
    removeIfPresent(work);
    removeIfPresent(workMemo);
    removeIfPresent(temporary);
  };
  try {
    oldTable.open();
    createTable(newTable);
    FieldMap map;
    buildFieldMap(map, oldTable, newTable);
    for (d4top(oldTable.data); !d4eof(oldTable.data); d4skip(oldTable.data, 1)) {
      d4appendBlank(newTable.data);
      for (const FieldMapEntry& entry : map) {
        DataField& target = newTable.field(entry.newFieldNo);
        DataField& source = oldTable.field(entry.oldFieldNo);
        carryValue(target, source);
      }
      // A record the user deleted stays deleted until a pack removes it.
      if (d4deleted(oldTable.data)) d4delete(newTable.data);
    }
    oldTable.close();
    // A write that failed on the way leaves the engine's error code set, so this close
    // raises and the old table stays.
    newTable.close();
    std::error_code failed;
    std::filesystem::rename(resolvePath(work), resolvePath(table.fileName), failed);
    if (failed) throw DatabaseError(table.fileName + " cannot be created.");
  } catch (const DatabaseError& error) {
    abandon();
    // The work file is this module's own affair: the user hears of the table.
    std::string text = error.text;
    if (text.compare(0, newTable.fileName.size(), newTable.fileName) == 0)
      text = table.fileName + text.substr(newTable.fileName.size());
    throw DatabaseError(text);
  } catch (...) {
    abandon();
    throw;
  }
  // The records are in place; the memo file follows them. Two files cannot change names
  // in one step: until the second rename the new records stand beside the old memo file,
  // while the new memo file still waits whole under its work name.
  if (pathExists(workMemo)) {
    std::error_code failed;
    std::filesystem::rename(resolvePath(workMemo), resolvePath(d4memoFileName(table.fileName)),
                            failed);
    if (failed) throw DatabaseError(d4memoFileName(table.fileName) + " cannot be created.");
  }
  osDelete(temporary.c_str());
  table.open();
}
