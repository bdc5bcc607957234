// The import-name global (see ImportGlobals.h).
#include "app/ImportGlobals.h"

std::string importSystemName;
