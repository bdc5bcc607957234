// Tables as files: create, open (with the checks that keep a damaged or foreign file from
// being trusted), flush and close, and the dBASE header written right on every flush.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <new>

#include "engine/Engine4.h"

using namespace engine4;

namespace {

constexpr unsigned char versionPlain = 0x03;
constexpr unsigned char versionMemo = 0xF5;
constexpr unsigned char headerTerminator = 0x0D;
constexpr unsigned char endOfFile = 0x1A;
// Code page 437, the DOS text of the program; readers take it from this byte.
constexpr unsigned char languageDriver437 = 0x01;
constexpr unsigned maximumFields = (65535 - 33) / 32;
// An open reads this much of the file at once: the header of any usual table, and the first
// records with it, which is all that most opens read (a settings or system table's record 1).
constexpr uint64_t openingRead = 16u << 10;

std::string dosPath(const char* name) {
  std::string path = name != nullptr ? name : "";
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool knownType(char type) {
  return type == 'C' || type == 'N' || type == 'F' || type == 'D' || type == 'L' || type == 'M';
}

// Field descriptions as create takes them: names upper-cased and cut to 10, fixed widths for
// the types that have one. Answers an empty text when they are usable, else why not.
std::string buildFields(DATA4* data, const FIELD4INFO* info) {
  if (info == nullptr || info[0].name == nullptr) return "No Fields";
  unsigned offset = 1;
  for (const FIELD4INFO* f = info; f->name != nullptr; ++f) {
    FIELD4 field;
    field.data = data;
    field.name = upperCase(std::string(f->name).substr(0, 10));
    while (!field.name.empty() && field.name.back() == ' ') field.name.pop_back();
    field.type =
        static_cast<char>(f->type >= 'a' && f->type <= 'z' ? f->type - 'a' + 'A' : f->type);
    if (field.name.empty()) return "Field Name Missing";
    if (!knownType(field.type)) return "Field Type: " + std::string(1, f->type);
    for (const FIELD4& other : data->fields)
      if (other.name == field.name) return "Duplicate Field Name: " + field.name;
    field.len = f->len;
    field.dec = f->dec;
    switch (field.type) {
      case 'D':
        field.len = 8;
        field.dec = 0;
        break;
      case 'L':
        field.len = 1;
        field.dec = 0;
        break;
      case 'M':
        field.len = 10;
        field.dec = 0;
        break;
      default:
        if (field.len == 0 || field.len > 254) return "Field Length: " + field.name;
        if (field.type == 'C') field.dec = 0;
        if (field.dec > 255) return "Field Decimals: " + field.name;
        break;
    }
    field.offset = offset;
    offset += field.len;
    if (offset > 65535) return "Record Too Long";
    data->fields.push_back(field);
    if (data->fields.size() > maximumFields) return "Too Many Fields";
  }
  data->recordWidth = offset;
  data->headerLength = static_cast<unsigned>(32 + 32 * data->fields.size() + 1);
  return {};
}

void prepareBuffers(DATA4* data) {
  data->record.reset(data->recordWidth);
  data->memoFields.clear();
  for (size_t i = 0; i < data->fields.size(); ++i)
    if (data->fields[i].type == 'M') data->memoFields.push_back(static_cast<int>(i));
}

std::vector<unsigned char> descriptorBytes(const DATA4* data) {
  std::vector<unsigned char> bytes(data->headerLength - 32, 0);
  for (size_t i = 0; i < data->fields.size(); ++i) {
    const FIELD4& field = data->fields[i];
    unsigned char* d = bytes.data() + 32 * i;
    std::memcpy(d, field.name.data(), field.name.size());
    d[11] = static_cast<unsigned char>(field.type);
    putLe32(d + 12, field.offset);
    d[16] = static_cast<unsigned char>(field.len);
    d[17] = static_cast<unsigned char>(field.dec);
  }
  bytes[32 * data->fields.size()] = headerTerminator;
  return bytes;
}

void deleteTable(DATA4* data) {
  if (data->memo) data->memo->close();
  data->file.close();
  delete data;
}

// A damaged or foreign file: reported, and the open refused.
DATA4* refuse(DATA4* data, int number, const std::string& why) {
  CODE4* code = data->code;
  std::string name = data->fileName;
  deleteTable(data);
  report(code, number, name, why);
  return nullptr;
}

// The header's bytes: 32, then as many as the length they give.
std::string parseHeader(DATA4* data, const unsigned char* header) {
  data->version = header[0];
  if (data->version != versionPlain && data->version != versionMemo) return "Unknown Version";
  data->recCount = static_cast<long>(getLe32(&header[4]));
  data->headerLength = getLe16(&header[8]);
  data->recordWidth = getLe16(&header[10]);
  data->tableFlags = header[28];
  std::memcpy(data->headerRest, header, 32);
  unsigned offset = 1;
  size_t at = 32;
  bool terminated = false;
  while (at < data->headerLength) {
    if (header[at] == headerTerminator) {
      terminated = true;
      break;
    }
    if (at + 32 > data->headerLength) break;
    const unsigned char* d = &header[at];
    FIELD4 field;
    field.data = data;
    size_t nameLength = 0;
    while (nameLength < 11 && d[nameLength] != 0) ++nameLength;
    field.name.assign(reinterpret_cast<const char*>(d), nameLength);
    while (!field.name.empty() && field.name.back() == ' ') field.name.pop_back();
    field.type = static_cast<char>(d[11]);
    field.len = d[16];
    field.dec = d[17];
    if (field.name.empty()) return "Field Name Missing";
    if (!knownType(field.type)) return "Field Type: " + field.name;
    if (field.len == 0) return "Field Length: " + field.name;
    if (field.type == 'M' && field.len != 10 && field.len != 4) return "Memo Width: " + field.name;
    field.offset = offset;
    offset += field.len;
    data->fields.push_back(field);
    at += 32;
  }
  if (!terminated) return "Field Descriptors Not Terminated";
  if (data->fields.empty()) return "No Fields";
  if (offset != data->recordWidth) return "Record Length";
  return {};
}

bool alreadyOpen(CODE4* settings, const DATA4* data) {
  if (settings->impl == nullptr) return false;
  for (const DATA4* open : settings->impl->open)
    if (open->file.sameFile(data->file)) return true;
  return false;
}

}  // namespace

namespace engine4 {

// One rule for the memo file and the index alike: the table is not opened without the
// companion it names, as a table that cannot be opened (code 70, reported only while the
// settings report failed opens); nothing of the table is then written with a part missing.
int missingCompanion(DATA4* data, const std::string& name) {
  if (data->code->errOpen)
    return report(data->code, e4open, name, "Companion of " + data->fileName);
  data->code->errorCode = r4noOpen;
  return -r4noOpen;
}

int writeHeader(DATA4* data) {
  unsigned char header[32];
  std::memcpy(header, data->headerRest, 32);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  header[0] = data->version;
  header[1] = static_cast<unsigned char>(local.tm_year);  // years since 1900: 2026 is 126
  header[2] = static_cast<unsigned char>(local.tm_mon + 1);
  header[3] = static_cast<unsigned char>(local.tm_mday);
  putLe32(header + 4, static_cast<uint32_t>(data->recCount));
  putLe16(header + 8, static_cast<uint16_t>(data->headerLength));
  putLe16(header + 10, static_cast<uint16_t>(data->recordWidth));
  header[28] = data->tableFlags;
  std::memcpy(data->headerRest, header, 32);
  return data->file.write(0, header, 32) ? 0 : e4write;
}

// After a failed write the file holds fewer records than counted: the count falls back to the
// whole records on disk, so that the header never claims records the file lacks.
void rollBackCount(DATA4* data) {
  uint64_t size = data->file.size();
  long onDisk = size > data->headerLength
                    ? static_cast<long>((size - data->headerLength) / data->recordWidth)
                    : 0;
  if (onDisk < data->recCount) {
    data->recCount = onDisk;
    data->file.truncate(data->headerLength + static_cast<uint64_t>(onDisk) * data->recordWidth);
    const unsigned char eof = endOfFile;
    data->file.write(data->headerLength + static_cast<uint64_t>(onDisk) * data->recordWidth, &eof,
                     1);
    data->file.flush();
  }
  writeHeader(data);
  data->file.flush();
  data->headerDirty = false;
  invalidateCache(data);
  if (data->recNo > data->recCount) positionEof(data);
}

int flushTable(DATA4* data) {
  // A record that could not be written is reported; the records appended before it still
  // get their count.
  int recordWritten = writeRecord(data);
  // Memo blocks reach the disk before the records that refer to them.
  if (data->memo && !data->memo->flush())
    return reportFile(data->code, e4write, data->memo->path, data->memo->file.lastError());
  if (data->headerDirty) {
    const unsigned char eof = endOfFile;
    bool ok = data->file.write(
                  data->headerLength + static_cast<uint64_t>(data->recCount) * data->recordWidth,
                  &eof, 1) &&
              data->file.flush();
    // The records are on disk before the header counts them.
    ok = ok && writeHeader(data) == 0 && data->file.flush();
    if (!ok) {
      const int reason = data->file.lastError();
      rollBackCount(data);
      return reportFile(data->code, e4write, data->fileName, reason);
    }
    data->headerDirty = false;
  } else if (!data->file.flush()) {
    const int reason = data->file.lastError();
    rollBackCount(data);
    return reportFile(data->code, e4write, data->fileName, reason);
  }
  if (data->indexDirty) {
    int rc = writeIndex(data);
    if (rc < 0) return rc;
  }
  return recordWritten;
}

}  // namespace engine4

static DATA4* createTable(CODE4* settings, const char* name, const FIELD4INFO* fields,
                          const TAG4INFO* tags, bool filledBeforeNamed) {
  if (blocked(settings)) return nullptr;
  settings->errorCode = 0;
  settings->systemError = 0;
  std::string path = dosPath(name);
  auto* data = new DATA4;
  data->code = settings;
  data->fileName = path;
  std::string why = buildFields(data, fields);
  if (!why.empty()) {
    delete data;
    report(settings, e4create, path, why);
    return nullptr;
  }
  bool replace = !settings->safety;
  if (!replace && fileExists(path)) {
    delete data;
    report(settings, e4create, path, "File Exists");
    return nullptr;
  }
  prepareBuffers(data);
  const bool withTags = tags != nullptr && tags[0].name != nullptr;
  if (withTags && defineTags(data, tags) < 0) {
    delete data;
    return nullptr;
  }
  if (!data->memoFields.empty()) {
    data->version = versionMemo;
    data->memo = std::make_unique<Memo4>();
    std::string memoName = siblingName(path, "FPT");
    if ((!replace && fileExists(memoName)) || !data->memo->create(memoName, replace)) {
      delete data;
      report(settings, e4create, memoName);
      return nullptr;
    }
  }
  if (!data->file.createUnnamed(path, replace)) {
    const int reason = data->file.lastError();
    data->memo.reset();
    delete data;
    reportFile(settings, e4create, path, reason);
    return nullptr;
  }
  // The memo file and the index have names of their own from the start.
  if (filledBeforeNamed && !data->memo && !withTags) data->file.publishWhenClosed();
  data->headerRest[29] = languageDriver437;
  if (withTags) data->tableFlags = 0x01;  // the header names its production index
  data->recCount = 0;
  std::vector<unsigned char> descriptors = descriptorBytes(data);
  const unsigned char eof = endOfFile;
  bool ok = writeHeader(data) == 0 &&
            data->file.write(32, descriptors.data(), descriptors.size()) &&
            data->file.write(data->headerLength, &eof, 1) && data->file.flush() &&
            (!data->memo || data->memo->flush()) && data->file.publish();
  if (!ok) {
    // A table without its whole header is no table: nothing of it stays (a full disk left
    // 0-byte tables that ended the program when browsed).
    const int reason = data->file.lastError();
    const bool named = data->file.isPublished();
    deleteTable(data);
    if (named) ::unlink(path.c_str());
    reportFile(settings, e4write, path, reason);
    return nullptr;
  }
  if (withTags && writeIndex(data, true) < 0) {
    deleteTable(data);
    return nullptr;
  }
  registerTable(settings, data);
  positionEof(data);
  return data;
}

static DATA4* openTable(CODE4* settings, const char* name) {
  if (blocked(settings)) return nullptr;
  settings->errorCode = 0;
  settings->systemError = 0;
  auto* data = new DATA4;
  data->code = settings;
  data->fileName = dosPath(name);
  if (!data->file.openExisting(data->fileName)) {
    std::string path = data->fileName;
    delete data;
    if (settings->errOpen)
      report(settings, e4open, path);
    else
      settings->errorCode = r4noOpen;
    return nullptr;
  }
  // Taken first: the call that answers the size identifies the file for the check below.
  uint64_t size = data->file.size();
  // A second handle would keep its own record buffer and count, and the two would write
  // over each other's updates: the table is refused as a file that cannot be opened.
  if (alreadyOpen(settings, data)) {
    std::string path = data->fileName;
    delete data;
    if (settings->errOpen)
      report(settings, e4open, path, "File Already Open");
    else
      settings->errorCode = r4noOpen;
    return nullptr;
  }
  // One read for the header and the records after it, into the read-ahead cache; the rest
  // of a header longer than that is read after it.
  std::vector<char>& block = data->cache;
  block.resize(static_cast<size_t>(std::min(size, openingRead)));
  const long got = size < 32 ? -1 : data->file.readSome(0, block.data(), block.size());
  if (got < 32) return refuse(data, e4read, "File Too Short");
  const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
  unsigned headerLength = getLe16(bytes + 8);
  if (headerLength < 33 || headerLength > size) return refuse(data, e4read, "Header Length");
  size_t held = static_cast<size_t>(got);
  if (headerLength > held) {
    block.resize(headerLength);
    if (!data->file.read(held, block.data() + held, headerLength - held))
      return refuse(data, e4read, "Header");
    held = headerLength;
  }
  std::string why = parseHeader(data, reinterpret_cast<const unsigned char*>(block.data()));
  if (!why.empty()) return refuse(data, e4info, why);
  // A count beyond the file's size is refused rather than trusted or cut down: this engine
  // writes records before the count that covers them, so such a file was not left by it.
  uint64_t needed = data->headerLength + static_cast<uint64_t>(data->recCount) * data->recordWidth;
  if (needed > size) return refuse(data, e4info, "Record Count Beyond File Size");
  prepareBuffers(data);
  if (!data->memoFields.empty()) {
    data->memo = std::make_unique<Memo4>();
    std::string memoName = findExisting(siblingName(data->fileName, "FPT"));
    if (!data->memo->open(memoName)) {
      missingCompanion(data, memoName);
      deleteTable(data);
      return nullptr;
    }
  }
  // Only a table whose header names its production index has one to look for: for every
  // other table the look-up missed, and read the table's directory, on every open.
  if ((data->tableFlags & 0x01) != 0 && settings->autoOpen) {
    data->indexName = findExisting(siblingName(data->fileName, "CDX"));
    int rc = openIndex(data);
    if (rc < 0) {
      deleteTable(data);
      return nullptr;
    }
  }
  registerTable(settings, data);
  if (data->recCount > 0) {
    // The whole records the read brought, moved to the front where the cache keeps them.
    const long records = std::min<long>(
        data->recCount, static_cast<long>((held - data->headerLength) / data->recordWidth));
    if (records > 0)
      std::memmove(block.data(), block.data() + data->headerLength,
                   static_cast<size_t>(records) * data->recordWidth);
    loadOpeningBlock(data, records);
  } else {
    positionEof(data);
  }
  return data;
}

int d4flush(DATA4* data) {
  if (data == nullptr) return -1;
  return flushTable(data);
}

int d4close(DATA4* data) {
  if (data == nullptr) return -1;
  CODE4* code = data->code;
  flushTable(data);
  if (data->memo && !data->memo->close())
    reportFile(code, e4write, data->memo->path, data->memo->file.lastError());
  if (!data->file.close()) reportFile(code, e4write, data->fileName, data->file.lastError());
  unregisterTable(code, data);
  delete data;
  return code->errorCode;
}

unsigned d4recWidth(DATA4* data) { return data != nullptr ? data->recordWidth : 0; }

const char* d4fileName(DATA4* data) { return data != nullptr ? data->fileName.c_str() : ""; }

CODE4* d4code(DATA4* data) { return data != nullptr ? data->code : nullptr; }

char* d4record(DATA4* data) {
  if (data == nullptr) return nullptr;
  data->recordExposed = true;
  return data->record.data();
}

// Out of memory is a report of the engine's, never an exception through the caller.
DATA4* d4create(CODE4* settings, const char* name, const FIELD4INFO* fields, const TAG4INFO* tags) {
  try {
    return createTable(settings, name, fields, tags, false);
  } catch (const std::bad_alloc&) {
    report(settings, e4memory, name != nullptr ? name : "");
    return nullptr;
  }
}

DATA4* d4createFilled(CODE4* settings, const char* name, const FIELD4INFO* fields) {
  try {
    return createTable(settings, name, fields, nullptr, true);
  } catch (const std::bad_alloc&) {
    report(settings, e4memory, name != nullptr ? name : "");
    return nullptr;
  }
}

DATA4* d4open(CODE4* settings, const char* name) {
  try {
    return openTable(settings, name);
  } catch (const std::bad_alloc&) {
    report(settings, e4memory, name != nullptr ? name : "");
    return nullptr;
  }
}
