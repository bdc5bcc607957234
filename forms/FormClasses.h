// The class identifiers of the forms' window objects, under which the kit's storage writes
// and finds them again, and their registration with the kit.
#pragma once

#include "kit/UI_EVENT.h"

constexpr ZIL_OBJECTID ID_DATA_TABLE_RECORD = 3500;
constexpr ZIL_OBJECTID ID_DATA_BUTTON = 3501;
constexpr ZIL_OBJECTID ID_DATA_DATE = 3502;
constexpr ZIL_OBJECTID ID_DATA_INTEGER = 3503;
constexpr ZIL_OBJECTID ID_DATA_STRING = 3504;
constexpr ZIL_OBJECTID ID_DATA_SHORTMEMO = 3505;
constexpr ZIL_OBJECTID ID_DATA_TEXT = 3506;

// Makes every class above known to the kit's storage, so that a stored window holding one
// of them loads it again. Each class also registers itself when its code is linked in;
// a program that only loads stored forms calls this to be sure.
void registerFormClasses();
