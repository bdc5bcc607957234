// The data engine's public interface: dBASE III tables (version 0x03, or 0xF5 with a
// FoxPro memo file ".FPT" beside the table), compound indexes (".CDX"), a sort work area.
// Free functions on handles, in the style the support library calls them; the C++ field
// classes (Str4, Field4, Field4memo) sit on top for the support library to derive from.
//
// Conventions: answers are 0 for success, r4eof (3) past the last record, r4bof (4) before
// the first, -1 on a closed or null table; failures set CODE4::errorCode to a negative
// e4* code after the console report (see reportError). While errorCode is negative, open,
// create, moves, counts and appends fail at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Answer codes.
constexpr int r4success = 0;
constexpr int r4eof = 3;
constexpr int r4bof = 4;
constexpr int r4noOpen = 70;  // a failed open that was not reported (errOpen off)

// Error codes, reported on the console before they are set.
constexpr int e4create = -20;
constexpr int e4open = -60;  // a file that cannot be opened, reported while errOpen is on
constexpr int e4read = -70;
constexpr int e4write = -120;
constexpr int e4fieldName = -210;
constexpr int e4info = -910;
constexpr int e4memory = -920;

struct DATA4;
struct FIELD4;

// The engine's settings: one object per program.
struct CODE4 {
  int errorCode = 0;
  // The system's errno behind the last failed file operation that the engine reported; 0
  // after a failure without one. Cleared with errorCode when an open or a create starts.
  int systemError = 0;
  bool errOpen = true;       // report a failed open on the console (off: only errorCode = 70)
  bool safety = true;        // create refuses to replace an existing file (off: replaces it)
  bool autoOpen = true;      // open the compound index that a table's header names
  bool errFieldName = true;  // report a field name the table lacks
  std::string dateFormat = "MM/DD/YY";
  // Open tables are closed when the settings object is destroyed.
  ~CODE4();
  struct Impl;
  Impl* impl = nullptr;
};

// A field description for d4create; an array ended by an entry with a null name.
struct FIELD4INFO {
  const char* name;
  char type;  // C, N, F, D, L, M
  unsigned short len;
  unsigned short dec;
};

// A tag description for d4create; an array ended by an entry with a null name.
struct TAG4INFO {
  const char* name;
  const char* expression;  // a field name, or field names joined by '+'
  const char* filter;      // null or empty: every record
  short unique;            // 0: duplicates kept
  unsigned short descending;
};

// Owning lists of descriptions, as Database collects them before a create.
struct Field4info {
  explicit Field4info(CODE4& settings);
  ~Field4info();
  Field4info(const Field4info&) = delete;
  Field4info& operator=(const Field4info&) = delete;
  int add(const char* name, char type, int len, int dec);
  int add(FIELD4* field);  // a copy of an open table's field description
  int numFields() const;
  const FIELD4INFO* fields() const;  // ends with a null-name entry
  struct Impl;
  Impl* impl;
};

struct Tag4info {
  explicit Tag4info(CODE4& settings);
  ~Tag4info();
  Tag4info(const Tag4info&) = delete;
  Tag4info& operator=(const Tag4info&) = delete;
  int add(const char* name, const char* expression, const char* filter, short unique,
          unsigned short descending);
  const TAG4INFO* tags() const;  // ends with a null-name entry
  struct Impl;
  Impl* impl;
};

// The console report: number, text, up to three context lines; then a key wait.
// The default writes to standard error and waits for a key on the terminal; the window kit
// replaces it while it owns the screen, tests replace it to record reports.
using Report4Function = std::function<void(int errorNumber, const std::string& formatted)>;
void error4setReportFunction(Report4Function function);  // empty: the default
// Formats "\r\n\r\nError Number" + number in six columns + "\r\n" + text + context lines
// (each after "\r\n") + "\r\nPress a key ..." and hands it to the report function.
void error4describe(CODE4& settings, int errorNumber, const char* text,
                    const char* context1 = nullptr, const char* context2 = nullptr,
                    const char* context3 = nullptr);

// Closes every table still open on the settings object; answers the error code.
int code4close(CODE4* settings);

// Tables.
DATA4* d4create(CODE4* settings, const char* name, const FIELD4INFO* fields, const TAG4INFO* tags);
// d4create of a table that is filled and closed before anything looks for it (an import's):
// it gets its name only when d4close has written all of it, in one write when it is small,
// and a table whose write failed never gets it; until then no open or search finds it. A
// table with memo fields or tags, or on a file system that cannot make a file without a
// name, is created as by d4create.
DATA4* d4createFilled(CODE4* settings, const char* name, const FIELD4INFO* fields);
DATA4* d4open(CODE4* settings, const char* name);
int d4close(DATA4* data);
int d4top(DATA4* data);
int d4bottom(DATA4* data);
int d4skip(DATA4* data, long count);
// Beyond the last record (or on an empty table): end of file, r4eof; below 1: record 1, r4bof.
int d4go(DATA4* data, long recordNumber);
int d4eof(DATA4* data);
int d4bof(DATA4* data);
long d4recCount(DATA4* data);
long d4recNo(DATA4* data);
int d4appendStart(DATA4* data, int useMemoEntries);
int d4append(DATA4* data);
int d4appendBlank(DATA4* data);
void d4blank(DATA4* data);
void d4delete(DATA4* data);
void d4recall(DATA4* data);
int d4deleted(DATA4* data);
void d4changed(DATA4* data, int flag);
int d4flush(DATA4* data);
int d4pack(DATA4* data);
int d4memoCompress(DATA4* data);
// The memo file that the engine pairs with a table file of that name: the extension of its
// last component replaced by FPT, in the letter case of the table's extension.
std::string d4memoFileName(const std::string& tableFile);
int d4zap(DATA4* data, long first, long count);
int d4reindex(DATA4* data);
char* d4record(DATA4* data);  // the current record buffer, deletion flag first
unsigned d4recWidth(DATA4* data);
const char* d4fileName(DATA4* data);
CODE4* d4code(DATA4* data);
FIELD4* d4field(DATA4* data, const char* name);
FIELD4* d4fieldJ(DATA4* data, int number);
int d4fieldNumber(DATA4* data, const char* name);
int d4numFields(DATA4* data);

// Tags of the table's compound index.
struct TAG4;
TAG4* d4tag(DATA4* data, const char* name);
TAG4* d4tagDefault(DATA4* data);
void d4tagSelect(DATA4* data, TAG4* tag);  // null: record-number order
TAG4* d4tagSelected(DATA4* data);
int d4seek(DATA4* data, const char* key);  // 0 found, 2 after, 3 end of file

// Fields.
const char* f4name(FIELD4* field);
char f4type(FIELD4* field);  // 'F' reads as 'N'
char* f4ptr(FIELD4* field);
unsigned f4len(FIELD4* field);
int f4decimals(FIELD4* field);
DATA4* f4data(FIELD4* field);
void f4assign(FIELD4* field, const char* text);  // left-aligned, blank-padded, cut
void f4assignN(FIELD4* field, const char* text, unsigned length);
void f4assignChar(FIELD4* field, int character);
void f4assignLong(FIELD4* field, long value);      // right-aligned, all '*' if too wide
void f4assignDouble(FIELD4* field, double value);  // with the field's decimals
void f4blank(FIELD4* field);
// A null as other tools write it: a number of blanks or with '*' in it, a date of blanks or
// "00000000". Such a number reads 0, and the text copy of any of them is blanks.
int f4null(FIELD4* field);
double f4double(FIELD4* field);  // decimal text over the first 127 characters
long f4long(FIELD4* field);
int f4true(FIELD4* field);         // first character upper-cased is 'Y' or 'T'
const char* f4str(FIELD4* field);  // NUL-terminated copy, one static buffer of 256
// Memo fields.
const char* f4memoStr(FIELD4* field);
unsigned f4memoLen(FIELD4* field);
int f4memoAssign(FIELD4* field, const char* text);
int f4memoAssignN(FIELD4* field, const char* text, unsigned length);
int f4memoSetLen(FIELD4* field, unsigned length);
char* f4memoPtr(FIELD4* field);

// The sort work area: items put with a key and an information image, taken in key order;
// equal keys come out in the order of their record numbers.
struct SORT4 {
  SORT4();
  ~SORT4();
  SORT4(const SORT4&) = delete;
  SORT4& operator=(const SORT4&) = delete;
  struct Impl;
  Impl* impl = nullptr;
};
using Sort4Compare = int (*)(const void* key1, const void* key2, size_t length);
int sort4init(SORT4* sort, CODE4* settings, int keyLength, int infoLength);
void sort4assignCmp(SORT4* sort, Sort4Compare compare);
int sort4put(SORT4* sort, long recordNumber, const void* key, const void* info);
int sort4getInit(SORT4* sort);
int sort4get(SORT4* sort, long* recordNumber, void** key, void** info);  // 0 item, 1 none left
int sort4free(SORT4* sort);

// The field classes. Str4's virtual operations keep this slot order.
class Str4 {
 public:
  virtual ~Str4() = default;
  virtual double number() const = 0;  // numeric value
  virtual void changed() = 0;         // marks the record (and a memo) changed
  virtual int decimals() const = 0;
  virtual unsigned len() const = 0;      // width
  virtual unsigned maximum() const = 0;  // equal to the width
  virtual char* ptr() = 0;               // the field's bytes in the record buffer
  virtual const char* str() = 0;         // NUL-terminated copy in one shared static buffer
  virtual int setLen(unsigned length) = 0;
  virtual int setMax(unsigned length) = 0;
};

class Field4 : public Str4 {
 public:
  Field4() = default;
  explicit Field4(FIELD4* field) : fieldDescriptor(field) {}
  Field4(DATA4* data, const char* name);
  Field4(DATA4* data, int number);
  bool isValid() const { return fieldDescriptor != nullptr; }
  FIELD4* descriptor() const { return fieldDescriptor; }
  void bind(FIELD4* field) { fieldDescriptor = field; }
  const char* name() const;
  char type() const;
  DATA4* data() const;
  void assign(const char* text);
  void assignLong(long value);
  void assignDouble(double value);

  double number() const override;
  void changed() override;
  int decimals() const override;
  unsigned len() const override;
  unsigned maximum() const override;
  char* ptr() override;
  const char* str() override;
  int setLen(unsigned length) override;  // no effect on a fixed-width field
  int setMax(unsigned length) override;

 protected:
  FIELD4* fieldDescriptor = nullptr;
};

class Field4memo : public Field4 {
 public:
  Field4memo() = default;
  explicit Field4memo(FIELD4* field) : Field4(field) {}
  Field4memo(DATA4* data, const char* name);
  void changed() override;
  unsigned len() const override;  // the memo text's length
  unsigned maximum() const override;
  char* ptr() override;        // the memo text
  const char* str() override;  // the memo text, NUL-terminated
  int setLen(unsigned length) override;
  int setMax(unsigned length) override;
};
