// Database: one dBASE table by file name over the engine, and the program's one engine
// settings object with the pointer that new Database objects are given.
#include "support/Database.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "support/FileSafety.h"
#include "support/PathLookup.h"
#include "support/TextError.h"

namespace {

// Set by setDefaultSettings; until then new objects are given databaseSettings().
CODE4* defaultSettingsPointer = nullptr;

bool equalIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The name as the engine should see it: DOS matched names without regard to case, so an
// existing file or directory is found whatever the case on disk; new names stay as given.
std::string diskName(const std::string& fileName) { return resolvePath(fileName); }

// The same for a table about to be created, whose name mostly does not exist yet.
std::string newDiskName(const std::string& fileName) { return resolveNewPath(fileName); }

// The physical operations walk by record number: a selected tag would order their walk by
// key and scramble the records they rewrite. The tag is selected again when they end.
class RecordNumberOrder {
 public:
  explicit RecordNumberOrder(DATA4* data) : data_(data), tag_(d4tagSelected(data)) {
    d4tagSelect(data_, nullptr);
  }
  ~RecordNumberOrder() { d4tagSelect(data_, tag_); }
  RecordNumberOrder(const RecordNumberOrder&) = delete;
  RecordNumberOrder& operator=(const RecordNumberOrder&) = delete;

 private:
  DATA4* data_;
  TAG4* tag_;
};

}  // namespace

Database::Database(const std::string& fileName, CODE4* settings) : settings(settings) {
  setName(fileName);
}

Database::Database(CODE4* settings) : settings(settings) {}

Database::Database(const Database& other)
    : data(other.data), fileName(other.fileName), settings(other.settings) {}

Database::~Database() {
  delete pendingFields;
  delete pendingTags;
}

CODE4& databaseSettings() {
  // A failed open only sets the error code, and a create replaces an existing file, as
  // the DOS program's settings did.
  static CODE4 settings;
  static const bool configured = [] {
    settings.errOpen = false;
    settings.safety = false;
    settings.dateFormat = "MM/DD/YY";
    return true;
  }();
  (void)configured;
  return settings;
}

CODE4* Database::defaultSettings() {
  return defaultSettingsPointer != nullptr ? defaultSettingsPointer : &databaseSettings();
}

void Database::setDefaultSettings(CODE4* settings) { defaultSettingsPointer = settings; }

void Database::setName(const std::string& name) {
  fileName = name.substr(0, name.find(' '));
  if (fileName.find('.') == std::string::npos) fileName += ".DBF";
}

void Database::addField(const std::string& name, char type, int length, int decimals) {
  if (pendingFields == nullptr) pendingFields = new Field4info(*settings);
  pendingFields->add(name.c_str(), type, length, length == 0 ? 0 : decimals);
}

void Database::create() { createTable(false); }

void Database::createFilled() { createTable(true); }

void Database::createFilledAs(const std::string& nameOnDisk) { createTable(true, &nameOnDisk); }

void Database::createTable(bool filledBeforeNamed, const std::string* nameOnDisk) {
  if (pendingFields == nullptr) throw DatabaseError("No database structure has been created.");
  const TAG4INFO* tags = pendingTags == nullptr ? nullptr : pendingTags->tags();
  const std::string name = nameOnDisk != nullptr ? *nameOnDisk : newDiskName(fileName);
  data = filledBeforeNamed && tags == nullptr
             ? d4createFilled(settings, name.c_str(), pendingFields->fields())
             : d4create(settings, name.c_str(), pendingFields->fields(), tags);
  // A null handle is a failure even when the engine left its code at 0.
  if (settings->errorCode != 0 || data == nullptr) {
    if (data != nullptr) {
      d4close(data);
      data = nullptr;
    }
    throw DatabaseError(fileName + " cannot be created" + systemReason(settings->systemError) +
                        ".");
  }
  delete pendingFields;
  pendingFields = nullptr;
  delete pendingTags;
  pendingTags = nullptr;
}

void Database::open() {
  if (data == nullptr) {
    if (fileName.empty())
      throw DatabaseError("Attempt to open a database without initializing filename.");
    data = d4open(settings, diskName(fileName).c_str());
    // A failed open leaves the object closed, also if the engine handed back a handle.
    if (settings->errorCode != 0 || data == nullptr) {
      if (data != nullptr) {
        d4close(data);
        data = nullptr;
      }
      throw DatabaseError(fileName + " cannot be opened.");
    }
  }
  d4top(data);
}

void Database::close() {
  if (data == nullptr) return;
  int result = d4close(data);
  data = nullptr;
  if (result != 0)
    throw DatabaseError(fileName + " cannot be closed" + systemReason(settings->systemError) + ".");
}

void Database::requireOpen() const {
  if (data == nullptr) throw DatabaseError("Attempt to access invalid database.");
}

DataField& Database::field(const std::string& name) {
  requireOpen();
  FIELD4* found = d4field(data, name.c_str());
  if (found == nullptr) throw DatabaseError(name + ": Invalid Field.");
  currentField.bind(found);
  return currentField;
}

DataField& Database::field(int number) {
  requireOpen();
  FIELD4* found = number >= 1 && number <= d4numFields(data) ? d4fieldJ(data, number) : nullptr;
  if (found == nullptr) throw DatabaseError("Invalid Field number.");
  currentField.bind(found);
  return currentField;
}

bool Database::find(const std::string& fieldName, const std::string& text, bool ignoreCase) {
  DataField& searched = field(fieldName);
  std::string value;
  while (d4eof(data) == 0) {
    searched.getText(value, DataField::STRIP_BOTH);
    if (ignoreCase ? equalIgnoringCase(value, text) : value == text) return false;
    // A skip that fails without reaching the end (the engine's error code stands)
    // would otherwise loop for ever on the same record.
    if (d4skip(data, 1) != 0 && d4eof(data) == 0) return true;
  }
  return true;
}

void Database::copyStructure(DATA4* source) {
  delete pendingFields;
  pendingFields = new Field4info(*settings);
  int count = d4numFields(source);
  for (int number = 1; number <= count; ++number) pendingFields->add(d4fieldJ(source, number));
}

void Database::addTag(const std::string& name, const std::string& expression, const char* filter,
                      short unique, unsigned short descending) {
  if (pendingTags == nullptr) pendingTags = new Tag4info(*settings);
  pendingTags->add(name.c_str(), expression.c_str(), filter, unique, descending);
}

void Database::selectTag(const char* name) {
  requireOpen();
  d4tagSelect(data, name == nullptr ? d4tagDefault(data) : d4tag(data, name));
}

void Database::sortBy(const std::string& fieldName, Sort4Compare compare) {
  if (data == nullptr) throw DatabaseError("Attempt to sort an invalid database.");
  DataField& key = field(fieldName);
  RecordNumberOrder byNumber(data);
  unsigned width = d4recWidth(data);
  unsigned keyLength = key.len();
  if (sort4init(&sortArea, settings, static_cast<int>(keyLength), static_cast<int>(width + 1)) != 0)
    return;
  if (compare != nullptr) sort4assignCmp(&sortArea, compare);

  // The sort takes one byte more than a record; hand it a copy with room for it rather
  // than letting it read past the engine's record buffer.
  std::vector<char> image(width + 1, '\0');
  std::vector<char> keyBytes(keyLength + 1, '\0');
  for (int rc = d4top(data); rc == 0 && d4eof(data) == 0; rc = d4skip(data, 1)) {
    std::memcpy(image.data(), d4record(data), width);
    std::memcpy(keyBytes.data(), key.ptr(), keyLength);
    if (sort4put(&sortArea, d4recNo(data), keyBytes.data(), image.data()) != 0) {
      // Nothing has been rewritten yet: leave the table as it was.
      sort4free(&sortArea);
      return;
    }
  }

  sort4getInit(&sortArea);
  d4top(data);
  long number = 0;
  while (sort4get(&sortArea, &number, &sortKey, &sortInfo) == 0) {
    sortRecordNumber = static_cast<std::int32_t>(number);
    if (d4recNo(data) != number) {
      std::memcpy(d4record(data), sortInfo, width);
      d4changed(data, 1);
    }
    d4skip(data, 1);
  }
  sortKey = nullptr;
  sortInfo = nullptr;
  sort4free(&sortArea);
  d4reindex(data);
}

void Database::insertBlank() {
  requireOpen();
  RecordNumberOrder byNumber(data);
  long position = d4recNo(data);
  unsigned width = d4recWidth(data);
  std::vector<char> image(width);
  if (d4appendBlank(data) != 0) return;
  while (d4recNo(data) > position) {
    // Each skip must land, or the shifting would repeat one record for ever.
    if (d4skip(data, -1) != 0) return;
    std::memcpy(image.data(), d4record(data), width);
    if (d4skip(data, 1) != 0) return;
    std::memcpy(d4record(data), image.data(), width);
    d4changed(data, 1);
    if (d4skip(data, -1) != 0) return;
  }
  d4blank(data);
  d4changed(data, 1);
}

void Database::removeCurrent() {
  requireOpen();
  // At end of file there is no current record; going on would blank and delete the
  // last record instead.
  if (d4eof(data) != 0 || d4recCount(data) <= 0) return;
  RecordNumberOrder byNumber(data);
  long position = d4recNo(data);
  unsigned width = d4recWidth(data);
  std::vector<char> image(width);
  long step = 1;
  while (d4skip(data, step) == 0 && d4eof(data) == 0) {
    std::memcpy(image.data(), d4record(data), width);
    if (d4skip(data, -1) != 0) break;
    std::memcpy(d4record(data), image.data(), width);
    d4changed(data, 1);
    step = 2;
  }
  if (d4eof(data) == 0) {
    // A move failed on the way (the engine has reported it): blanking now would hit
    // a record that was not shifted.
    d4go(data, position);
    return;
  }
  d4skip(data, -1);
  d4blank(data);
  d4delete(data);
  d4changed(data, 1);
  d4go(data, position);
}
