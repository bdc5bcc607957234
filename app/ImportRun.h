// One import from the work copy of the systems table to the removal of the packet, in the
// order that keeps every stored thing safe when the run is cut off at any point: the
// packet and its log go only after the new systems table is durably in place, and an
// import that fails leaves the systems table as it was and no work file behind.
#pragma once

#include <string>

class Database;
class UIW_STRING;

// Removes the work files an earlier run may have left, closes the systems table, copies
// it to "TOV.CTL/_TMPSYS.DBF" and opens it again (on its first record). Answers the empty
// text, or, when no copy was made and the import must not run, the refusal naming both
// files and the system's reason.
std::string makeSystemsWorkCopy(Database* systemTable);

// Runs the packet importer on the work copy (importSystemName names the packet), puts the
// work copy in place of the systems table (finishImport) and then removes the packet and
// the log when the import found them done with. Answers false when the work copy could
// not be put in place: the systems table is as it was, and the packet stays. An exception
// of the importer goes on after the work files, and a log that this import created and
// left empty, have been removed; the systems table is then untouched.
bool runPacketImport(Database* systemTable, UIW_STRING* progressField);
