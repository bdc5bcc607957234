// The packet import: header check, the copy of the index part into "TOV.$$$", the system's
// directories and record, the four entry readers that fill the per-system tables, the
// progress field and the import log.
//
// A packet comes from another system and is not trusted. Where the format leaves the reader
// on its own, the choice made is told beside the code that makes it.
#include "app/PacketImporter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "app/Blanks.h"
#include "app/ControlFiles.h"
#include "app/ImportGlobals.h"
#include "app/ImportLog.h"
#include "app/SystemTables.h"
#include "kit/UIW_STRING.h"
#include "support/FileBuffer.h"
#include "support/FileSafety.h"
#include "support/NumberText.h"
#include "support/OsCalls.h"
#include "support/PathLookup.h"
#include "support/TextError.h"
#include "support/Time.h"

const char* const PACKET_UNABLE_TO_OPEN = "Unable to open packet!";
const char* const PACKET_WRONG_FORMAT = "This packet is in the wrong format - report to the sysop.";
const char* const PACKET_OUT_OF_SEQUENCE =
    "This packet is out of sequence - see the TOV documentation.";
const char* const PACKET_INVALID_INDEX = "Invalid packet index - report to sysop.";

const char* const IMPORT_LOG_NAME = "ERROR.LOG";
const char* const INDEX_WORK_FILE_NAME = "TOV.$$$";

namespace {

// The index is copied in pieces of this size, through one buffer.
constexpr std::size_t indexPieceSize = 1024;
constexpr std::size_t piecesPerWrite = 64;

// The largest variable text: its length is one byte.
constexpr std::size_t maximumTextLength = 255;

const std::string& systemName() { return importSystemName; }

// One field of the record being built, written straight into the record's bytes: the
// file-list reader stores five fields for every line of a packet, and the way through the
// field object and its type cost more than the bytes. Fields whose stores convert (a date
// from its text) or go elsewhere (a memo) take the field's own way.
class FieldBytes {
 public:
  explicit FieldBytes(DataField& field)
      : field(field),
        bytes(f4ptr(field.descriptor())),
        width(field.len()),
        plain(field.type() != 'D' && field.type() != 'M'),
        raw(field.type() != 'M') {}

  // As PacketImporter::storeBytes: the text ends at its first zero byte. Only the bytes
  // that can fit are looked at; a narrow field is filled byte by byte, which costs less
  // than the three library calls.
  void put(const unsigned char* text, std::size_t length) {
    if (!plain) return PacketImporter::storeBytes(field, text, 0, static_cast<int>(length));
    const std::size_t seen = length < width ? length : width;
    if (width <= narrowWidth) {
      std::size_t at = 0;
      for (; at < seen && text[at] != 0; ++at) bytes[at] = static_cast<char>(text[at]);
      for (; at < width; ++at) bytes[at] = ' ';
      return;
    }
    const void* zero = std::memchr(text, 0, seen);
    fill(reinterpret_cast<const char*>(text),
         zero != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - text)
                         : seen);
  }
  // Where a raw store of exactly `length` bytes may write them in place; null when the
  // field is of another width or takes its own way (a memo).
  char* rawBytesOf(std::size_t length) { return raw && width == length ? bytes : nullptr; }

  // As PacketImporter::storeRaw.
  void putRaw(const char* text, std::size_t length) {
    if (!raw) return PacketImporter::storeRaw(field, text, length);
    if (width <= narrowWidth) {
      const std::size_t used = length < width ? length : width;
      std::size_t at = 0;
      for (; at < used; ++at) bytes[at] = text[at];
      for (; at < width; ++at) bytes[at] = ' ';
      return;
    }
    fill(text, length);
  }

 private:
  // What f4assignN does: cut to the width, padded with blanks.
  void fill(const char* text, std::size_t length) {
    const std::size_t used = length < width ? length : width;
    std::memcpy(bytes, text, used);
    std::memset(bytes + used, ' ', width - used);
  }

  static constexpr std::size_t narrowWidth = 16;

  DataField& field;
  char* bytes;
  std::size_t width;
  bool plain;
  bool raw;
};

// The text of each ENTRYTYPE byte, made once rather than per line.
struct EntryTypeTexts {
  char text[256][4];
  unsigned char length[256];
  EntryTypeTexts() {
    for (unsigned value = 0; value < 256; ++value)
      length[value] = static_cast<unsigned char>(std::snprintf(text[value], 4, "%u", value));
  }
};

std::string packetName() { return systemName() + ".TOV"; }

// The import name is the first component of every path the import builds. The naming rule
// of tables cuts a whole path at its first blank, so a blank in the system's name would put
// every table of the system outside its directory.
bool isSafeSystemName(const std::string& name) {
  return isSafePathComponent(name, NameBlanks::partBeforeFirst) &&
         name.find(' ') == std::string::npos;
}

}  // namespace

PacketImporter::PacketImporter(UIW_STRING* progressField)
    : tmpSystemTable(TMP_SYSTEM_TABLE_NAME, Database::defaultSettings()),
      progressField(progressField) {
  tmpSystemTable.open();
  // A log that cannot be opened raises nothing: its entries are lost, and close then finds
  // no log. A log that is a link is refused, with the table closed again.
  try {
    errorLog = openImportLog();
  } catch (...) {
    tmpSystemTable.close();
    throw;
  }
}

PacketImporter::~PacketImporter() noexcept(false) {
  errorLog.close();
  // A failure raised here while another exception unwinds would end the program, so it is
  // then dropped; the exception already on its way says what went wrong.
  const bool unwinding = std::uncaught_exceptions() > 0;
  try {
    tmpSystemTable.close();
  } catch (...) {
    if (!unwinding) throw;
  }
}

bool PacketImporter::close() {
  try {
    tmpSystemTable.close();
  } catch (...) {
    errorLog.close();
    throw;
  }
  errorLog.close();
  if (!runCompleted) return false;

  FileBuffer log;
  log.findFirst(IMPORT_LOG_NAME);
  // The size query raises when there is no log. A problem found in this packet keeps it
  // even when the log could not take the entry (a log that exists but cannot be written),
  // whose empty log would otherwise have the packet deleted as if it had been imported.
  return log.size() == 0 && !problemFound;
}

void PacketImporter::run() {
  runCompleted = false;
  // A name that would put a path outside the directory it is meant for (this one, and in the
  // entry readers an areaName or a dirFileName) is not used, or a packet could write tables
  // anywhere: the import ends as for an invalid index.
  if (!isSafeSystemName(systemName())) {
    writeLogEntry(PACKET_INVALID_INDEX);
    runCompleted = true;
    return;
  }
  if (!packetFile.open(resolvePath(packetName()))) {
    writeLogEntry(PACKET_UNABLE_TO_OPEN);
    runCompleted = true;
    return;
  }
  if (checkHeader()) {
    extractIndex();
    readRecords();
  }
  packetFile.close();
  runCompleted = true;
}

// Answers true when the system has no record, as Database::find does. A record of exactly
// the name comes first; else one that an older import stored in another case, since that
// system's directory is this one on disk, and a second record would share it.
bool PacketImporter::findSystemRecord() {
  d4top(tmpSystemTable.data);
  if (!tmpSystemTable.find("SYSTEM", systemName(), false)) return false;
  d4top(tmpSystemTable.data);
  return tmpSystemTable.find("SYSTEM", systemName(), true);
}

bool PacketImporter::checkHeader() {
  unsigned char bytes[PACKET_HEADER_SIZE] = {};
  const std::size_t got = packetFile.read(bytes, sizeof bytes);
  PacketHeader header;
  const bool complete = parsePacketHeader(bytes, got, header);
  format = header.format;
  packetNumber = header.packetNumber;
  dataOffset = header.dataOffset;
  bps = header.bps;
  mpc = header.mpc;
  bpd = header.bpd;

  if (!findSystemRecord()) lastNumber = static_cast<long>(tmpSystemTable.field("PKNUM").number());

  // A packet shorter than its header, or a dataOffset within the header or beyond the end of
  // the packet, leaves no usable header: the packet is "in the wrong format", nothing on
  // disk is changed, and the log says so. This comes before the sequence check.
  if (format != PACKET_FORMAT || !complete || dataOffset < PACKET_HEADER_SIZE ||
      dataOffset > packetFile.size()) {
    writeLogEntry(PACKET_WRONG_FORMAT);
    return false;
  }
  // Computed without wrapping: after 65535 the next number would be 65536, which no
  // 16-bit packet number reaches, so only packet 0 follows it.
  const long expected = ((lastNumber % 65536) + 65536) % 65536 + 1;
  if (packetNumber == expected || packetNumber == 0) return true;
  writeLogEntry(PACKET_OUT_OF_SEQUENCE);
  return false;
}

void PacketImporter::extractIndex() {
  // Created fresh: a link planted under the name would have the packet's index written
  // into the file it names.
  FileDescriptor work = createFreshFileForWriting(resolveNewPath(INDEX_WORK_FILE_NAME), 0666);
  // Each message names the system's reason, so that a full disk says so.
  if (!work.isOpen())
    throw TextError(std::string("TOV.$$$ cannot be written") + systemReason(errno) + ".");
  // The pieces go out gathered in blocks: a write of its own for every piece was two
  // thousand calls for the index of a large packet.
  const std::size_t blockSize = indexPieceSize * piecesPerWrite;
  std::unique_ptr<unsigned char[]> block(new unsigned char[blockSize]);
  std::size_t filled = 0;
  auto writeBlock = [&] {
    errno = 0;
    if (work.writeAll(block.get(), filled) < filled)
      throw TextError(std::string("Error writing to TOV.$$$") + systemReason(errno));
    filled = 0;
  };
  std::size_t got = 0;
  do {
    const std::uint64_t position = packetFile.position();
    const std::size_t wanted = position + indexPieceSize <= dataOffset
                                   ? indexPieceSize
                                   : static_cast<std::size_t>(dataOffset - position);
    got = packetFile.read(block.get() + filled, wanted);
    filled += got;
    if (filled + indexPieceSize > blockSize) writeBlock();
  } while (got == indexPieceSize);
  if (filled > 0) writeBlock();
  if (!work.close()) throw TextError(std::string("Error closing index") + systemReason(errno));
}

void PacketImporter::readRecords() {
  makeDirectories();
  updateSystemRecord();

  // Opening the file just written has no failure of its own: when it does fail, the
  // first read finds the end and no entry is read.
  indexFile.open(resolvePath(INDEX_WORK_FILE_NAME));
  packetFile.seek(dataOffset);
  recordsCutShort = false;

  bool invalid = false;
  for (;;) {
    unsigned char type = 0;
    if (indexFile.read(&type, 1) == 0) break;
    bool usable = false;
    switch (type) {
      case AREA_NAMES_ENTRY: usable = readAreaNames(); break;
      case DISK_NAMES_ENTRY: usable = readDiskNames(); break;
      case AREA_DIRECTORIES_ENTRY: usable = readAreaDirectories(); break;
      case FILE_LIST_ENTRY: usable = readFileList(); break;
      default: break;
    }
    if (!usable) {
      invalid = true;
      break;
    }
  }
  // Records that ran past the end of either file are reported once, after every entry has
  // been read, and keep the packet: an empty log would have it deleted as if all of it had
  // been imported.
  if (invalid || recordsCutShort) {
    writeLogEntry(PACKET_INVALID_INDEX);
    keepLastPacketNumber();
  }

  indexFile.close();
  indexFileLeft = osDelete(INDEX_WORK_FILE_NAME) != osOk;
}

// Each directory comes after its parent. Within a directory this import has just made
// there is nothing to find in another case, so its subdirectories are made as named, with no
// look-up first; any other is made under the name it has on disk when it exists in another
// case (a second directory of the system would split its tables), and a mkdir that finds
// the name taken leaves it as it is.
void PacketImporter::makeDirectories() {
  for (const std::string& directory : systemDirectories(systemName())) {
    const std::size_t slash = directory.find_last_of('/');
    std::string onDisk;
    if (slash != std::string::npos) {
      const std::string parent = directory.substr(0, slash);
      for (const auto& [named, path] : madeDirectories)
        if (named == parent) onDisk = path + directory.substr(slash);
    }
    if (onDisk.empty()) onDisk = resolveNewPath(directory);
    if (::mkdir(onDisk.c_str(), 0777) == 0) madeDirectories.emplace_back(directory, onDisk);
  }
}

// The per-system tables are filled and closed one at a time, before anything looks for
// them: each appears under its name only once whole. In a directory this import made, the
// table's name is looked for among the tables made there before, which a packet can name
// again in another case; a table of another name is made as named.
void PacketImporter::createFilledTable(Database& table, std::span<const TableField> fields) {
  addFields(table, fields);
  const std::string& path = table.fileName;
  const std::size_t slash = path.find_last_of('/');
  const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash);
  for (const auto& [named, onDisk] : madeDirectories) {
    if (named != directory) continue;
    const std::string name = path.substr(slash + 1);
    std::string folded = onDisk + '/' + name;
    for (char& c : folded)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const auto made = tablesInMadeDirectories.try_emplace(folded, onDisk + '/' + name).first;
    table.createFilledAs(made->second);
    return;
  }
  table.createFilled();
}

void PacketImporter::updateSystemRecord() {
  const bool isNew = findSystemRecord();
  if (isNew) {
    d4appendStart(tmpSystemTable.data, 0);
    d4blank(tmpSystemTable.data);
    tmpSystemTable.field("SYSTEM").assign(systemName());
    tmpSystemTable.field("DESC").assign(systemName());
  }
  tmpSystemTable.field("PKNUM").assignLong(packetNumber);
  tmpSystemTable.field("BPS").assignLong(static_cast<long>(bps));
  tmpSystemTable.field("BPD").assignLong(static_cast<long>(bpd));
  tmpSystemTable.field("MPC").assignLong(mpc);
  // A record that was found is changed in place and written when the table is closed.
  if (isNew) d4append(tmpSystemTable.data);
}

void PacketImporter::keepLastPacketNumber() {
  // The number the system had (0 for a new one), so that the complete packet of the new
  // number, sent again by the sysop, is not refused as out of sequence; the record's other
  // values and the tables read so far stay until it comes.
  findSystemRecord();
  tmpSystemTable.field("PKNUM").assignLong(lastNumber);
}

bool PacketImporter::readEntryHead(std::uint8_t type, EntryHead& head) {
  head.type = type;
  unsigned char bytes[PACKET_NAME_SIZE + PACKET_COUNT_SIZE] = {};
  const std::size_t size = entryHeadSize(type);
  if (!indexFile.readFully(bytes, size)) return false;
  const unsigned char* countBytes = bytes;
  if (size > PACKET_COUNT_SIZE) {
    std::copy(bytes, bytes + PACKET_NAME_SIZE, head.name);
    countBytes = bytes + PACKET_NAME_SIZE;
  }
  head.count = getLe16(countBytes);
  return true;
}

// The entries after the one the packet ended in are still read from their heads, and create
// their tables with no records.
void PacketImporter::skipRecordItems(std::uint8_t type, unsigned records) {
  unsigned char items[3];
  const std::size_t size = recordItemSize(type);
  if (size == 0) return;
  for (unsigned i = 0; i < records && !indexFile.atEnd(); ++i) indexFile.read(items, size);
}

void PacketImporter::startRecord(Database& table) {
  d4appendStart(table.data, 0);
  d4blank(table.data);
}

void PacketImporter::noteRecordLoopEnd(unsigned handled, unsigned count) {
  if (handled < count || indexFile.atEnd() || packetFile.atEnd()) recordsCutShort = true;
}

// A record during which the packet or the work file ends keeps the bytes that were read; the
// bytes that were not read count as zero bytes (readFully), so each text ends there and a
// field lying wholly beyond the end stays blank. When a record's items in the index are cut
// short, nothing more is read from the packet for it.
template <typename ReadOneRecord>
void PacketImporter::readEntryRecords(const EntryHead& head, Database& table,
                                      ReadOneRecord&& readOneRecord) {
  unsigned handled = 0;
  while (handled < head.count && !indexFile.atEnd() && !packetFile.atEnd()) {
    startRecord(table);
    readOneRecord();
    d4append(table.data);
    ++handled;
    showProgress(static_cast<std::int64_t>(indexFile.position()),
                 static_cast<std::int64_t>(indexFile.size()));
  }
  noteRecordLoopEnd(handled, head.count);
  skipRecordItems(head.type, head.count - handled);
  table.close();
}

bool PacketImporter::readAreaNames() {
  EntryHead head;
  if (!readEntryHead(AREA_NAMES_ENTRY, head)) return false;

  Database table(areaNamesPath(systemName()), Database::defaultSettings());
  createFilledTable(table, AREA_NAMES_FIELDS);
  DataField fileArea = table.field("FILEAREA");
  DataField descField = table.field("DESC");
  DataField defaultExt = table.field("DEFAULTEXT");
  DataField showExtend = table.field("SHOWEXTEND");
  DataField faxArea = table.field("FAXAREA");
  DataField freeDl = table.field("FREEDL");

  unsigned char desc[maximumTextLength];
  unsigned char tail[AREA_NAME_TAIL_SIZE];
  readEntryRecords(head, table, [&] {
    unsigned char descLength = 0;
    if (!indexFile.readFully(&descLength, 1)) return;
    packetFile.readFully(desc, descLength);
    storeBytes(descField, desc, 0, descLength);
    packetFile.readFully(tail, sizeof tail);
    store(fileArea, tail, AREA_FILEAREA);
    store(defaultExt, tail, AREA_DEFAULTEXT);
    store(showExtend, tail, AREA_SHOWEXTEND);
    store(faxArea, tail, AREA_FAXAREA);
    store(freeDl, tail, AREA_FREEDL);
  });
  return true;
}

bool PacketImporter::readDiskNames() {
  EntryHead head;
  if (!readEntryHead(DISK_NAMES_ENTRY, head)) return false;

  Database table(diskNamesPath(systemName()), Database::defaultSettings());
  createFilledTable(table, DISK_NAMES_FIELDS);
  DataField diskName = table.field("DISKNAME");
  DataField driveLetter = table.field("DRIVELETTE");
  DataField online = table.field("ONLINE");
  DataField cdRom = table.field("CDROM");

  unsigned char record[DISK_NAME_RECORD_SIZE];
  // Disk records have no items in the index, so the percentage stands still here, and
  // nothing is stepped over when the packet ends among them.
  readEntryRecords(head, table, [&] {
    packetFile.readFully(record, sizeof record);
    store(diskName, record, DISK_DISKNAME);
    store(driveLetter, record, DISK_DRIVELETTE);
    store(online, record, DISK_ONLINE);
    store(cdRom, record, DISK_CDROM);
  });
  return true;
}

bool PacketImporter::readAreaDirectories() {
  EntryHead head;
  if (!readEntryHead(AREA_DIRECTORIES_ENTRY, head)) return false;
  const std::string areaName = stripBlanks(fieldText(head.name, PACKET_NAME_SIZE));
  if (!isSafePathComponent(areaName, NameBlanks::partBeforeFirst)) return false;

  Database table(areaDirectoriesPath(systemName(), areaName), Database::defaultSettings());
  createFilledTable(table, AREA_DIRECTORIES_FIELDS);
  DataField diskName = table.field("DISKNAME");
  DataField dirPath = table.field("DIRPATH");
  DataField descField = table.field("DESC");
  DataField dirFileField = table.field("DIRFILE");

  unsigned char text[maximumTextLength];
  unsigned char dirFile[DIRECTORY_TAIL_SIZE];
  readEntryRecords(head, table, [&] {
    unsigned char lengths[3] = {};
    if (!indexFile.readFully(lengths, sizeof lengths)) return;
    packetFile.readFully(text, lengths[0]);
    storeBytes(diskName, text, 0, lengths[0]);
    packetFile.readFully(text, lengths[1]);
    storeBytes(dirPath, text, 0, lengths[1]);
    packetFile.readFully(text, lengths[2]);
    storeBytes(descField, text, 0, lengths[2]);
    packetFile.readFully(dirFile, sizeof dirFile);
    store(dirFileField, dirFile, DIRECTORY_DIRFILE);
  });
  return true;
}

bool PacketImporter::readFileList() {
  EntryHead head;
  if (!readEntryHead(FILE_LIST_ENTRY, head)) return false;
  const std::string listName = fieldText(head.name, PACKET_NAME_SIZE);
  if (!isSafePathComponent(listName, NameBlanks::partBeforeFirst)) return false;
  const char bucket =
      fileListBucket(std::string(reinterpret_cast<const char*>(head.name), PACKET_NAME_SIZE));
  if (bucket != '\0' && !isSafePathComponent(std::string(1, bucket), NameBlanks::partBeforeFirst))
    return false;

  Database table(fileListPath(systemName(), listName, bucket), Database::defaultSettings());
  createFilledTable(table, FILE_LIST_FIELDS);
  DataField entryTypeField = table.field("ENTRYTYPE");
  DataField dosName = table.field("DOSNAME");
  DataField size = table.field("SIZE");
  DataField dateField = table.field("DATE");
  DataField descField = table.field("DESC");

  static const EntryTypeTexts entryTypes;
  FieldBytes entryTypeBytes(entryTypeField);
  FieldBytes dosNameBytes(dosName);
  FieldBytes sizeBytes(size);
  FieldBytes dateBytes(dateField);
  FieldBytes descBytes(descField);
  unsigned char desc[maximumTextLength];
  unsigned char block[FILE_BLOCK_SIZE];
  readEntryRecords(head, table, [&] {
    unsigned char items[2] = {};
    const std::size_t itemsRead = indexFile.read(items, sizeof items);
    // ENTRYTYPE only when its byte was read, and DATE (below) only when its six characters
    // were, since "19" alone is no date.
    if (itemsRead >= 1)
      entryTypeBytes.putRaw(entryTypes.text[items[0]], entryTypes.length[items[0]]);
    if (itemsRead != sizeof items) return;
    const unsigned char entryType = items[0];
    const unsigned char descLength = items[1];
    bool whole = false;
    descBytes.put(packetFile.view(descLength, desc, whole), descLength);
    if (entryType != FILE_ENTRY_FILE) return;
    const unsigned char* fileBlock = packetFile.view(sizeof block, block, whole);
    dosNameBytes.put(fileBlock + FILE_DOSNAME.start, FILE_DOSNAME.length);
    sizeBytes.put(fileBlock + FILE_SIZE.start, FILE_SIZE.length);
    if (!whole) return;
    // Stored as it stands: the assignment would take a '/' or '-' in the year's
    // first character for a MM/DD/YY text and reorder the digits. Written in place where
    // the field allows: built apart and copied, its bytes were read back before they
    // had been stored, a stall of its own on every line.
    char copy[8];
    char* date = dateBytes.rawBytesOf(sizeof copy);
    if (date == nullptr) date = copy;
    date[0] = '1';
    date[1] = '9';
    date[2] = static_cast<char>(fileBlock[FILE_YEAR.start]);
    date[3] = static_cast<char>(fileBlock[FILE_YEAR.start + 1]);
    date[4] = static_cast<char>(fileBlock[FILE_MONTH.start]);
    date[5] = static_cast<char>(fileBlock[FILE_MONTH.start + 1]);
    date[6] = static_cast<char>(fileBlock[FILE_DAY.start]);
    date[7] = static_cast<char>(fileBlock[FILE_DAY.start + 1]);
    if (date == copy) dateBytes.putRaw(copy, sizeof copy);
  });
  return true;
}

void PacketImporter::storeBytes(DataField& field, const unsigned char* bytes, int start,
                                int length) {
  const std::size_t count =
      static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(maximumTextLength)));
  const char* text = reinterpret_cast<const char*>(bytes + start);
  // The text ends at its first zero byte; the assignment pads and cuts to the width.
  const void* zero = std::memchr(text, 0, count);
  const std::size_t used =
      zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : count;
  if (field.type() != 'D') {
    storeRaw(field, text, used);
    return;
  }
  // A date given as MM/DD/YY is converted by the assignment.
  char copy[maximumTextLength + 1];
  std::copy(text, text + used, copy);
  copy[used] = 0;
  field.assign(copy);
}

void PacketImporter::storeRaw(DataField& field, const char* text, std::size_t length) {
  // What DataField::storeText does for a field of fixed width, without its copy to a
  // terminated text and its calls per byte count: this runs for every field of every line.
  if (field.type() != 'M') {
    f4assignN(field.descriptor(), text, static_cast<unsigned>(length));
    return;
  }
  field.storeText(std::string(text, length));
}

void PacketImporter::store(DataField& field, const unsigned char* bytes, FieldSpan span) {
  storeBytes(field, bytes, span.start, span.length);
}

void PacketImporter::showNewPercent(std::int64_t position, std::int64_t length) {
  if (length <= 0) return;
  // In 64 bits: a 32-bit product wraps for index parts beyond 21 MB.
  const int percent = static_cast<int>(position * 100 / length);
  progressLength = length;
  samePercentFrom = (percent * length + 99) / 100;
  samePercentBelow = ((percent + 1) * length + 99) / 100;
  // Redrawing an unchanged percentage would cost a screen update per record.
  if (percent == shownPercent) return;
  shownPercent = percent;
  setProgressText(toText(static_cast<long>(percent)));
}

void PacketImporter::setProgressText(const char* text) {
  // Tests and the benchmark import without a progress window.
  if (progressField) progressField->DataSet(text);
}

std::string logTimeStamp(const Time& moment) {
  const Date date = moment.date();
  const int year = date.year();
  const bool twoDigits = year >= 1901 && year <= 1999;
  char text[40];
  std::snprintf(text, sizeof text, "%02u/%02u/%0*d %02u:%02u:%02u", date.month(), date.day(),
                twoDigits ? 2 : 4, twoDigits ? year % 100 : year, moment.hour(), moment.minute(),
                moment.second());
  return text;
}

void PacketImporter::writeLogEntry(const char* message) {
  problemFound = true;
  if (!errorLog.isOpen()) return;
  // Each line goes out in a write of its own, so that the time stamp's line is in the log
  // even when the message's line then cannot be written.
  const std::string first = logTimeStamp(Time::now()) + " " + systemName() + "\n";
  const std::string second = std::string(" --> ") + message + "\n";
  errorLog.writeAll(first.data(), first.size());
  errorLog.writeAll(second.data(), second.size());
}
