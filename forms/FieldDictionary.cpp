// The field dictionary: its file beside the described table, its twenty fields, reading and
// writing descriptors, building controls and column prompts, measuring a form, and loading
// and saving the whole list of descriptors.
#include "forms/FieldDictionary.h"

#include <exception>
#include <new>

#include "forms/DataButton.h"
#include "forms/DataDate.h"
#include "forms/DataInteger.h"
#include "forms/DataShortMemo.h"
#include "forms/DataString.h"
#include "forms/DataText.h"
#include "forms/DictionaryValues.h"
#include "kit/UIW_PROMPT.h"
#include "support/PathLookup.h"

using forms::firstByte;
using forms::isTrueLetter;
using forms::readFlags;
using forms::readNumber;
using forms::writeNumber;

namespace {

// Everything from the first '.' of the whole text on is dropped: a directory's dot cuts the
// name there, as the DOS program did.
std::string withExtension(const std::string& name, const char* extension) {
  // "CUST.DBF" and "CUST" both give "CUST.EA", but "DATA.V1/CUST.DBF" gives "DATA.EA", a file
  // outside the table's directory.
  std::string::size_type dot = name.find('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}

// Character fields are padded with blanks to their full width; without the stripping a class name
// such as "DATE" would never equal the plain word it is compared with.
std::string strippedText(DataField& field) {
  std::string text;
  field.getText(text, DataField::STRIP_BOTH);
  return text;
}

}  // namespace

std::string FieldDictionary::dictionaryFileName(const std::string& tableName) {
  return withExtension(tableName, ".EA");
}

std::string FieldDictionary::temporaryFileName(const std::string& tableFileName) {
  return withExtension(tableFileName, ".$$$");
}

FieldDictionary::FieldDictionary(const char* tableName_)
    : tableName(tableName_ != nullptr ? tableName_ : ""),
      uncaughtAtStart(std::uncaught_exceptions()) {
  dictionary =
      std::make_unique<Database>(dictionaryFileName(tableName), Database::defaultSettings());
  // The test uses the Database's own fileName, the name that open and create work with, rather
  // than the tableName passed in.
  if (pathExists(dictionary->fileName))
    dictionary->open();
  else
    createDictionaryFile();
}

FieldDictionary::~FieldDictionary() noexcept(false) {
  if (!dictionary) return;
  // Comparing with the count taken at construction, not with zero, matters when a dictionary is
  // built while another exception is already unwinding. With 1 at the start and 1 now, nothing new
  // was thrown and a failed close may still be reported; with 2 it must be swallowed.
  if (std::uncaught_exceptions() > uncaughtAtStart) {
    try {
      dictionary->close();
    } catch (const TextError&) {
      // An exception is already leaving the scope that held the dictionary; that one
      // carries the cause.
    }
    return;
  }
  dictionary->close();
}

// Fields are found by name everywhere in this class, so these names must match those in
// readDescriptor and writeDescriptor. A change here affects newly created dictionaries only;
// existing files keep the structure they have.
void FieldDictionary::createDictionaryFile() {
  Database& table = *dictionary;
  table.addField("FIELD_NAME", 'C', 10, 0);
  table.addField("OLD_F_NAME", 'C', 10, 0);
  table.addField("FIELD_TYPE", 'C', 1, 0);
  // Three digits limit the value: 1000 does not fit, is stored as "***" and reads back as 0. The
  // position and size fields below share this limit, and a minus sign takes up one of the three
  // places.
  table.addField("FIELD_LEN", 'N', 3, 0);
  table.addField("FIELD_DEC", 'N', 1, 0);
  // The engine makes every logical field one byte wide, whatever length it is given.
  table.addField("VISIBLE", 'L', 0, 0);
  table.addField("CLASS_NAME", 'C', 20, 0);
  table.addField("COL_HEADER", 'C', 45, 0);
  table.addField("LEFT", 'N', 3, 0);
  table.addField("TOP", 'N', 3, 0);
  table.addField("WIDTH", 'N', 3, 0);
  table.addField("HEIGHT", 'N', 3, 0);
  table.addField("RANGE", 'C', 45, 0);
  // Five digits hold every 16-bit flag word, whose largest value is 65535.
  table.addField("NMF_FLAGS", 'N', 5, 0);
  table.addField("DTF_FLAGS", 'N', 5, 0);
  table.addField("BTF_FLAGS", 'N', 5, 0);
  table.addField("STF_FLAGS", 'N', 5, 0);
  table.addField("WOF_FLAGS", 'N', 5, 0);
  table.addField("WOAF_FLAGS", 'N', 5, 0);
  table.addField("EDIT_MASK", 'C', 45, 0);
  table.create();
}

DATA4* FieldDictionary::openData() const {
  if (!dictionary || dictionary->data == nullptr)
    throw DatabaseError("Attempt to access invalid database.");
  return dictionary->data;
}

// Reads whichever record the dictionary stands on, so the caller must have moved it to a valid one
// first. The result is a separate copy and stays valid when the dictionary moves on or closes.
std::unique_ptr<FieldDescriptor> FieldDictionary::readDescriptor() {
  auto descriptor = std::make_unique<FieldDescriptor>();
  Database& table = *dictionary;
  FieldDescriptor& d = *descriptor;
  d.fieldName = strippedText(table.field("FIELD_NAME"));
  d.oldFieldName = strippedText(table.field("OLD_F_NAME"));
  d.fieldType = firstByte(table.field("FIELD_TYPE"));
  d.fieldLen = readNumber(table.field("FIELD_LEN"));
  d.fieldDec = readNumber(table.field("FIELD_DEC"));
  // Only 'Y' or 'T' counts as visible; a blank left in the field hides it.
  d.visible = isTrueLetter(firstByte(table.field("VISIBLE"))) ? 1 : 0;
  d.className = strippedText(table.field("CLASS_NAME"));
  d.colHeader = strippedText(table.field("COL_HEADER"));
  d.left = readNumber(table.field("LEFT"));
  d.top = readNumber(table.field("TOP"));
  d.width = readNumber(table.field("WIDTH"));
  d.height = readNumber(table.field("HEIGHT"));
  d.range = strippedText(table.field("RANGE"));
  d.nmfFlags = readFlags(table.field("NMF_FLAGS"));
  d.dtfFlags = readFlags(table.field("DTF_FLAGS"));
  d.btfFlags = readFlags(table.field("BTF_FLAGS"));
  d.stfFlags = readFlags(table.field("STF_FLAGS"));
  d.wofFlags = readFlags(table.field("WOF_FLAGS"));
  d.woafFlags = readFlags(table.field("WOAF_FLAGS"));
  d.editMask = strippedText(table.field("EDIT_MASK"));
  return descriptor;
}

void FieldDictionary::writeDescriptor(const FieldDescriptor& d) {
  Database& table = *dictionary;
  // The engine's append has two halves: this one opens a new record in the buffer, the assignments
  // fill it, and d4append at the end writes it. An early return in between would leave the record
  // unwritten.
  d4appendStart(openData(), 0);
  table.field("FIELD_NAME").assign(d.fieldName);
  table.field("OLD_F_NAME").assign(d.oldFieldName);
  table.field("FIELD_TYPE").storeText(std::string(1, d.fieldType));
  writeNumber(table.field("FIELD_LEN"), d.fieldLen);
  writeNumber(table.field("FIELD_DEC"), d.fieldDec);
  // VISIBLE is a logical field, so writeNumber stores "Y" or "N" here, the letters readDescriptor
  // tests for.
  writeNumber(table.field("VISIBLE"), d.visible);
  table.field("CLASS_NAME").assign(d.className);
  table.field("COL_HEADER").assign(d.colHeader);
  writeNumber(table.field("LEFT"), d.left);
  writeNumber(table.field("TOP"), d.top);
  writeNumber(table.field("WIDTH"), d.width);
  writeNumber(table.field("HEIGHT"), d.height);
  table.field("RANGE").assign(d.range);
  writeNumber(table.field("NMF_FLAGS"), d.nmfFlags);
  writeNumber(table.field("DTF_FLAGS"), d.dtfFlags);
  writeNumber(table.field("BTF_FLAGS"), d.btfFlags);
  writeNumber(table.field("STF_FLAGS"), d.stfFlags);
  writeNumber(table.field("WOF_FLAGS"), d.wofFlags);
  writeNumber(table.field("WOAF_FLAGS"), d.woafFlags);
  table.field("EDIT_MASK").assign(d.editMask);
  d4append(table.data);
}

// On success the dictionary is left on the field's record, and both create methods rely on that
// when they read it afterwards. An invisible field also moves the dictionary, although the answer
// is false.
bool FieldDictionary::goToVisibleField(std::uint16_t fieldNo) {
  if (fieldNo == 0 || fieldNo > d4recCount(openData())) return false;
  d4go(dictionary->data, fieldNo);
  return isTrueLetter(firstByte(dictionary->field("VISIBLE")));
}

UI_WINDOW_OBJECT* FieldDictionary::createControl(std::uint16_t fieldNo) {
  if (!goToVisibleField(fieldNo)) return nullptr;
  // The comparison is exact, case included: "string" matches none of the six names and gives no
  // control.
  const std::string className = strippedText(dictionary->field("CLASS_NAME"));
  // The allocation comes before the descriptor is read: a failed nothrow new evaluates no
  // constructor argument, so nothing is read and nothing leaks.
  if (className == "BUTTON") return new (std::nothrow) DataButton(readDescriptor(), fieldNo);
  if (className == "DATE") return new (std::nothrow) DataDate(readDescriptor(), fieldNo);
  if (className == "INTEGER") return new (std::nothrow) DataInteger(readDescriptor(), fieldNo);
  if (className == "STRING") return new (std::nothrow) DataString(readDescriptor(), fieldNo);
  if (className == "SHORTMEMO") return new (std::nothrow) DataShortMemo(readDescriptor(), fieldNo);
  if (className == "TEXT") return new (std::nothrow) DataText(readDescriptor(), fieldNo);
  return nullptr;
}

UIW_PROMPT* FieldDictionary::createColumnPrompt(std::uint16_t fieldNo) {
  if (!goToVisibleField(fieldNo)) return nullptr;
  std::unique_ptr<FieldDescriptor> descriptor = readDescriptor();
  // The prompt starts at the same left column as the field's control, so header and row line up.
  return new (std::nothrow) UIW_PROMPT(descriptor->left, 0, descriptor->colHeader.c_str(), 0);
}

// Takes the furthest right edge of any control or header, plus one column. With left 10, width 8
// and a 13-character header the edges are 18 and 23, so the form is 24 wide. An empty dictionary
// gives 1. The scan moves the dictionary off its current record.
std::int32_t FieldDictionary::formWidth() {
  std::int64_t widest = 0;
  for (const std::unique_ptr<FieldDescriptor>& d : loadDescriptors()) {
    // Added in 64 bits, because readNumber may return values at the 32-bit limits and their sum
    // would overflow.
    widest = std::max<std::int64_t>(widest, std::int64_t{d->left} + d->width);
    widest = std::max<std::int64_t>(
        widest, std::int64_t{d->left} + static_cast<std::int64_t>(d->colHeader.size()));
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(widest + 1, INT32_MAX));
}

// The lowest bottom edge, without the extra one that the width gets: top 4 and height 2 give 6,
// and an empty dictionary gives 0.
std::int32_t FieldDictionary::formHeight() {
  std::int64_t highest = 0;
  for (const std::unique_ptr<FieldDescriptor>& d : loadDescriptors()) {
    highest = std::max<std::int64_t>(highest, std::int64_t{d->top} + d->height);
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(highest, INT32_MAX));
}

DescriptorList FieldDictionary::loadDescriptors() {
  Database& table = *dictionary;
  DescriptorList descriptors;
  // openData checks the table once, before the first engine call. Afterwards the dictionary stands
  // past its last record, so a caller that needs a particular record has to move again.
  for (d4top(openData()); !d4eof(table.data); d4skip(table.data, 1))
    descriptors.push_back(readDescriptor());
  return descriptors;
}

void FieldDictionary::saveDescriptors(const DescriptorList& descriptors) {
  // The end number is simply far above any record count a dictionary reaches, so the range covers
  // the whole table. The old records go before the first new one is written, so the list must
  // already hold everything worth keeping.
  d4zap(openData(), 1, 2000000000L);
  for (const std::unique_ptr<FieldDescriptor>& descriptor : descriptors) {
    // A list that starts with a null entry therefore leaves the dictionary empty.
    if (!descriptor) break;
    writeDescriptor(*descriptor);
  }
}
