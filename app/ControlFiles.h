// The control directory "TOV.CTL" and its tables: the systems table "_SYSTEM.DBF" (also the
// structure of the import's work copy "_TMPSYS.DBF") and the colour settings table
// "_GSET.DBF" with its default record, prepared when the control window starts.
#pragma once

#include <cstdint>
#include <string>

class Database;
class UIW_STRING;

// Paths of the control files below the current directory.
extern const char* const CONTROL_DIRECTORY;      // "TOV.CTL"
extern const char* const SYSTEM_TABLE_NAME;      // "TOV.CTL/_SYSTEM.DBF"
extern const char* const SETTINGS_TABLE_NAME;    // "TOV.CTL/_GSET.DBF"
extern const char* const TMP_SYSTEM_TABLE_NAME;  // "TOV.CTL/_TMPSYS.DBF"

// A short-lived helper that the control window makes on its stack; the tables are the
// control window's and are neither owned nor closed here, apart from the settings table,
// which prepare leaves closed.
class ControlFiles {
 public:
  ControlFiles(Database* systemTable, Database* settingsTable, UIW_STRING* statusLine);

  // Makes "TOV.CTL", removes the work files of an interrupted import, opens or creates the
  // settings table (with its default record) and closes it again, then opens or creates the
  // systems table, which stays open on its first record.
  void prepare();

  // Adds the six fields of the systems table to `systemTable` and creates it (left open).
  void createSystemTable();
  // Adds the 24 colour fields to `settingsTable` and creates it (left open).
  void createSettingsTable();
  // Appends the default colour record to the open settings table.
  void writeDefaultColours();
  // Moves the settings table to its first record.
  void firstSettings();
  // The colour number of the named field of the current settings record; 0 for a name
  // that is not a colour. The settings table has to be open.
  std::uint8_t colourNumber(const std::string& fieldName);

  // The colour table itself: exact, upper-case names; anything else gives 0.
  static std::uint8_t colourNumberOf(const std::string& colourName);

 private:
  Database* systemTable;
  Database* settingsTable;
  // Kept for the control window's sake; no operation here writes to it.
  [[maybe_unused]] UIW_STRING* statusLine;
};
