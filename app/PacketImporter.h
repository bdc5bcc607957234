// Packet import: turns one system's packet into its tables. Checks the header against the
// last packet imported for the system, copies the index part to the work file "TOV.$$$",
// makes the system's directory tree, writes the system's record into the work copy of the
// systems table, creates and fills one table per index entry, shows the percentage done,
// and reports problems of the packet in the import log "ERROR.LOG".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/PacketFormat.h"
#include "app/SystemTables.h"
#include "support/Database.h"

class Time;
class UIW_STRING;

// The four problems of a packet that the log reports.
extern const char* const PACKET_UNABLE_TO_OPEN;   // "Unable to open packet!"
extern const char* const PACKET_WRONG_FORMAT;     // "This packet is in the wrong format - ..."
extern const char* const PACKET_OUT_OF_SEQUENCE;  // "This packet is out of sequence - ..."
extern const char* const PACKET_INVALID_INDEX;    // "Invalid packet index - report to sysop."

// The import log and the index work file, in the current directory.
extern const char* const IMPORT_LOG_NAME;       // "ERROR.LOG"
extern const char* const INDEX_WORK_FILE_NAME;  // "TOV.$$$"

// The log's time stamp of a moment, in the local time zone: MM/DD/YY HH:MM:SS, every number
// of two digits; a year outside 1901 to 1999 is written with four digits (MM/DD/YYYY).
std::string logTimeStamp(const Time& moment);

// One object serves one import of the packet named by importSystemName. The import run
// (ImportRun.h) makes the work copy "TOV.CTL/_TMPSYS.DBF" before constructing it, moves that
// copy over the systems table after closing it, and only then removes the packet and the
// log that close found to be done with.
class PacketImporter {
 public:
  // Opens the work copy of the systems table (a DatabaseError when it cannot be opened)
  // and the log for appending. The progress field is not owned and may be null.
  explicit PacketImporter(UIW_STRING* progressField);
  // Closes what close has not closed. Raises the table's close failure, never while an
  // exception is already on its way, which would end the program.
  virtual ~PacketImporter() noexcept(false);

  PacketImporter(const PacketImporter&) = delete;
  PacketImporter& operator=(const PacketImporter&) = delete;

  // Imports the packet. Problems in the packet go to the log; other failures (files that
  // cannot be written, tables that cannot be created) are raised.
  void run();

  // Closes the table and the log. Answers true after a run that returned normally, found no
  // problem in the packet and left the log empty: the packet and the log may then go, once
  // the work copy is in place. Raises the table's close failure and, when the log cannot be
  // found, the directory search's FileBufferError.
  bool close();

  // The index work file "TOV.$$$" is still there because its removal at the end of the run
  // was refused (the DOS delete keeps a read-only file); the import's end then sweeps it.
  bool leftIndexFile() const { return indexFileLeft; }

  // The stores of a text of the packet into a field, also used by the file-list reader's
  // direct stores for the fields they do not handle. The fields are resolved by name once
  // per table, when it is created: a lookup per record was a third of a large import.
  // The text ends at its first zero byte (storeBytes) or where its length says (storeRaw).
  static void storeBytes(DataField& field, const unsigned char* bytes, int start, int length);
  static void storeRaw(DataField& field, const char* text, std::size_t length);

 private:
  bool checkHeader();
  void extractIndex();
  void readRecords();
  void makeDirectories();
  // Creates the table filled (createFilled); in a directory this import made, under a name
  // found without a look-up.
  void createFilledTable(Database& table, std::span<const TableField> fields);
  void updateSystemRecord();
  // After a problem in the index: the system's record gets back the packet number it had.
  void keepLastPacketNumber();
  // Each entry reader answers false when its entry cannot be used: its head is cut short
  // by the end of the index, or its name would leave the system's directory.
  bool readAreaNames();
  bool readDiskNames();
  bool readAreaDirectories();
  bool readFileList();
  // Runs once per record; the percentage is worked out only when the position leaves the
  // range that shows the one shown.
  void showProgress(std::int64_t position, std::int64_t length) {
    if (length == progressLength && position >= samePercentFrom && position < samePercentBelow)
      return;
    showNewPercent(position, length);
  }
  void showNewPercent(std::int64_t position, std::int64_t length);
  // storeBytes of a fixed field of the format.
  static void store(DataField& field, const unsigned char* bytes, FieldSpan span);

  // Moves the systems work copy onto the system's record; true when there is none.
  bool findSystemRecord();
  // Reads the rest of an entry's head after its type byte; false when the index ends first.
  bool readEntryHead(std::uint8_t type, EntryHead& head);
  // After the packet ended inside an entry, steps over the index items of its remaining
  // records so that the next entry's head is read where it stands.
  void skipRecordItems(std::uint8_t type, unsigned records);
  // The record loop of every entry reader, up to closing its table: each record is
  // appended blank and filled by readOneRecord, and the loop stops at the end of either
  // file, so a cut packet still yields a table and is noted. A template rather than a
  // std::function, as the file-list reader runs once per line of the packet.
  template <typename ReadOneRecord>
  void readEntryRecords(const EntryHead& head, Database& table, ReadOneRecord&& readOneRecord);
  // Starts the next record of a per-system table, blank.
  static void startRecord(Database& table);
  void noteRecordLoopEnd(unsigned handled, unsigned count);
  void setProgressText(const char* text);
  void writeLogEntry(const char* message);

  Database tmpSystemTable;
  UIW_STRING* progressField;
  FileDescriptor errorLog;  // "ERROR.LOG", open for appending; not open when it could not be
  ForwardReader indexFile;
  ForwardReader packetFile;
  std::uint32_t dataOffset = 0;
  std::uint32_t bps = 0;
  std::uint32_t bpd = 0;
  std::uint16_t packetNumber = 0;
  std::uint16_t mpc = 0;
  std::uint8_t format = 0;
  long lastNumber = 0;  // the system's packet number before this import; 0 for a new system

  bool runCompleted = false;
  bool problemFound = false;
  bool indexFileLeft = false;
  bool recordsCutShort = false;
  int shownPercent = -1;
  // The index positions [samePercentFrom, samePercentBelow) of an index part of
  // progressLength bytes show the percentage shown last.
  std::int64_t progressLength = 0;
  std::int64_t samePercentFrom = 0;
  std::int64_t samePercentBelow = 0;
  // The directories this import made, as named and on disk, and the tables it made in them,
  // by their paths on disk folded to upper case: nothing else lies in a directory made so
  // short a while ago, so a table there needs no look-up but among the ones made before it.
  std::vector<std::pair<std::string, std::string>> madeDirectories;
  std::unordered_map<std::string, std::string> tablesInMadeDirectories;
};
