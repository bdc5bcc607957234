// Database: the program's handle on one dBASE table (file name, the engine's handle, the
// settings it works with): collecting a structure and creating the table, opening,
// closing, searching, sorting and shifting records, and field access through DataField.
// Also the one engine settings object of the program, databaseSettings.
#pragma once

#include <cstdint>
#include <string>

#include "engine/d4all.h"
#include "support/DataField.h"
#include "support/MemoField.h"

// The program's engine settings: the engine's defaults, except that a file that cannot be
// opened only sets error code 70 (no console report) and a create replaces an existing
// file. Built at its first use, so a global of any file may use it from its constructor;
// its destruction at program end closes every table still open.
CODE4& databaseSettings();

// A plain class: no base, nothing virtual. The object does not own its table: it stays
// open until close is called, also when the object is destroyed.
class Database {
 public:
  DATA4* data = nullptr;     // the open table; null while closed
  std::string fileName;      // as setName left it
  DataField currentField;    // rebound and returned by every field access
  MemoField currentMemo;     // never bound here
  SORT4 sortArea;            // used only by sortBy
  void* sortKey = nullptr;   // key of the item last taken from the sort
  void* sortInfo = nullptr;  // record image of the item last taken from the sort
  std::int32_t sortRecordNumber = 0;
  Field4info* pendingFields = nullptr;  // collected by addField for the next create
  Tag4info* pendingTags = nullptr;      // collected by addTag for the next create
  CODE4* settings = nullptr;

  Database(const std::string& fileName, CODE4* settings);
  explicit Database(CODE4* settings);
  // Shares the other's open table (once either closes it, the other's `data` must not be
  // used again); fresh unbound accessors, no pending lists.
  Database(const Database& other);
  Database& operator=(const Database&) = delete;
  // Does not close the table.
  ~Database();

  // The settings object that new Database objects are given (at first databaseSettings).
  static CODE4* defaultSettings();
  static void setDefaultSettings(CODE4* settings);

  // The name up to its first blank, with ".DBF" appended when it holds no '.' at all
  // (a dot in a directory part counts).
  void setName(const std::string& name);

  // One field description for the next create; a length of 0 stores the decimals as 0.
  void addField(const std::string& name, char type, int length, int decimals);
  // Creates the table from the collected fields and tags (an existing file is replaced)
  // and leaves it open without records; the collected lists are then consumed.
  void create();
  // create for a table that is filled and closed before anything looks for it: it appears
  // under its name only once closed, whole (d4createFilled); a failed write at the close
  // leaves nothing of it.
  void createFilled();
  // createFilled under exactly the name given, for a caller that knows it to be the table's
  // name on disk: no look-up of the name is made.
  void createFilledAs(const std::string& nameOnDisk);
  // Opens the table when it is closed; in every case goes to its first record.
  void open();
  // Closes an open table; does nothing on a closed one.
  void close();

  // Field access: each rebinds currentField and returns it. Numbers count from 1.
  DataField& field(const std::string& name);
  DataField& field(int number);

  // Searches from the current record for the first one whose field, stripped at both
  // ends, equals the text. Answers false when found (the table stays there), true when
  // not found (the table stays at end of file).
  bool find(const std::string& fieldName, const std::string& text, bool ignoreCase);

  // Replaces the collected fields by the structure of the open table behind the handle.
  void copyStructure(DATA4* source);
  // One tag description for the next create; a null or empty filter admits every record.
  void addTag(const std::string& name, const std::string& expression, const char* filter,
              short unique, unsigned short descending);
  // The named tag becomes the table's order; a null name selects the default tag.
  void selectTag(const char* name);
  // Rewrites the records physically in the order of one field; equal keys keep their
  // record order. A compare function, when given, replaces the key comparison.
  void sortBy(const std::string& fieldName, Sort4Compare compare);
  // Opens a blank record at the current position, shifting the rest down by one.
  void insertBlank();
  // Closes the gap of the current record, shifting the rest up by one; the last record
  // is left blank and deleted (a later pack removes it).
  void removeCurrent();

 private:
  void requireOpen() const;
  void createTable(bool filledBeforeNamed, const std::string* nameOnDisk = nullptr);
};
