// Preparation of the control directory and its tables, the default colour record and the
// colour-name lookup.
#include "app/ControlFiles.h"

#include <array>
#include <utility>

#include "app/ImportWorkFiles.h"
#include "app/SystemTables.h"
#include "support/Database.h"
#include "support/OsCalls.h"
#include "support/PathLookup.h"

const char* const CONTROL_DIRECTORY = "TOV.CTL";
const char* const SYSTEM_TABLE_NAME = "TOV.CTL/_SYSTEM.DBF";
const char* const SETTINGS_TABLE_NAME = "TOV.CTL/_GSET.DBF";
const char* const TMP_SYSTEM_TABLE_NAME = "TOV.CTL/_TMPSYS.DBF";

namespace {

// The systems table's fields, in table order.
constexpr std::array<TableField, 6> systemFields{{
    {"SYSTEM", 'C', 8},
    {"DESC", 'C', 45},
    {"PKNUM", 'N', 5},
    {"MPC", 'N', 5},
    {"BPS", 'N', 6},
    {"BPD", 'N', 10},
}};

// The settings table's 24 fields and their default colours, in table order. Every field is
// as wide as the longest colour name, "BRT MAGENTA".
constexpr int colourFieldLength = 11;
constexpr std::array<std::pair<const char*, const char*>, 24> defaultColours{{
    {"DEFAULTFG", "BRT WHITE"}, {"DEFAULTBG", "BLACK"},       {"FNUMFG", "BRT WHITE"},
    {"FNUMBG", "BLACK"},        {"FNAMEFG", "YELLOW"},        {"FNAMEBG", "BLACK"},
    {"FSIZEFG", "MAGENTA"},     {"FSIZEBG", "BLACK"},         {"FDATEFG", "BLUE"},
    {"FDATEBG", "BLACK"},       {"FDESCFG", "CYAN"},          {"FDESCBG", "BLACK"},
    {"AREANUMFG", "GREEN"},     {"AREANUMBG", "BLACK"},       {"NUMFG", "YELLOW"},
    {"NUMBG", "BLACK"},         {"FARDESCFG", "BRT MAGENTA"}, {"FARDESCBG", "BLACK"},
    {"PROMPTFG", "WHITE"},      {"PROMPTBG", "BLACK"},        {"HPROMPTFG", "YELLOW"},
    {"HPROMPTBG", "BLACK"},     {"SEARCHFG", "BRT CYAN"},     {"SEARCHBG", "BLACK"},
}};

// The PC's colour numbers. The intense colours 1 to 5 carry the "BRT" names and the plain
// names sit on 9 to 13: the reverse of the usual PC order, and the numbers the DOS program
// gave these names, so that a colour setting means the colour it meant there.
constexpr std::array<const char*, 16> colourNames{{
    "BLACK",
    "BRT BLUE",
    "BRT GREEN",
    "BRT CYAN",
    "BRT RED",
    "BRT MAGENTA",
    "BROWN",
    "WHITE",
    "GREY",
    "BLUE",
    "GREEN",
    "CYAN",
    "RED",
    "MAGENTA",
    "YELLOW",
    "BRT WHITE",
}};

}  // namespace

ControlFiles::ControlFiles(Database* systemTable, Database* settingsTable, UIW_STRING* statusLine)
    : systemTable(systemTable), settingsTable(settingsTable), statusLine(statusLine) {}

void ControlFiles::prepare() {
  // An existing directory (every start but the first) is no error.
  osMakeDirectory(CONTROL_DIRECTORY, 0);
  // What an interrupted import left is never used: the next import makes its own.
  removeImportWorkFiles();

  if (pathExists(SETTINGS_TABLE_NAME)) {
    settingsTable->open();
  } else {
    createSettingsTable();
    writeDefaultColours();
  }
  firstSettings();
  settingsTable->close();

  if (pathExists(SYSTEM_TABLE_NAME)) {
    systemTable->open();
  } else {
    createSystemTable();
  }
}

void ControlFiles::createSystemTable() { createTable(*systemTable, systemFields); }

void ControlFiles::createSettingsTable() {
  for (const auto& [name, colour] : defaultColours)
    settingsTable->addField(name, 'C', colourFieldLength, 0);
  settingsTable->create();
}

void ControlFiles::writeDefaultColours() {
  d4appendStart(settingsTable->data, 0);
  for (const auto& [name, colour] : defaultColours) settingsTable->field(name).assign(colour);
  d4append(settingsTable->data);
}

void ControlFiles::firstSettings() { d4top(settingsTable->data); }

std::uint8_t ControlFiles::colourNumber(const std::string& fieldName) {
  std::string colour;
  settingsTable->field(fieldName).getText(colour, DataField::STRIP_BOTH);
  return colourNumberOf(colour);
}

std::uint8_t ControlFiles::colourNumberOf(const std::string& colourName) {
  for (std::size_t number = 0; number < colourNames.size(); ++number) {
    if (colourName == colourNames[number]) return static_cast<std::uint8_t>(number);
  }
  return 0;
}
