// Registration of the forms' classes with the kit's storage.
#include "forms/FormClasses.h"

#include "forms/DataButton.h"
#include "forms/DataDate.h"
#include "forms/DataInteger.h"
#include "forms/DataShortMemo.h"
#include "forms/DataString.h"
#include "forms/DataTableRecord.h"
#include "forms/DataText.h"

// Each identifier must be paired with the class that sets it as its searchID: DataString sets
// ID_DATA_STRING, so 3504 has to lead to DataString::New. A new form class needs its own
// identifier and a line here.
void registerFormClasses() {
  UI_WINDOW_OBJECT::RegisterClass(ID_DATA_TABLE_RECORD, &DataTableRecord::New);
  UI_WINDOW_OBJECT::RegisterClass(ID_DATA_BUTTON, &DataButton::New);
  UI_WINDOW_OBJECT::RegisterClass(ID_DATA_DATE, &DataDate::New);
  UI_WINDOW_OBJECT::RegisterClass(ID_DATA_INTEGER, &DataInteger::New);
  UI_WINDOW_OBJECT::RegisterClass(ID_DATA_STRING, &DataString::New);
  UI_WINDOW_OBJECT::RegisterClass(ID_DATA_SHORTMEMO, &DataShortMemo::New);
  UI_WINDOW_OBJECT::RegisterClass(ID_DATA_TEXT, &DataText::New);
}
