// The name of the system whose packet is being imported, shared by the import window,
// the packet import and the control window.
#pragma once

#include <string>

// Set by the import window from its packet field before an import, read by the importer
// as the packet's base name, the system's directory and the key of its systems record,
// and emptied by finishImport only. Empty while no import has been asked for.
extern std::string importSystemName;
