// Fuzz target: arbitrary bytes opened as a dBASE table (and its FoxPro memo file), records
// jumped to and every record walked, and every field read. A damaged file must give an
// error, never a crash or a read outside a buffer.
//
// Input layout (TableInput.h): the table's bytes, then the memo file (none when empty).
//
// Seeds: when the first corpus directory given on the command line is empty, the target
// fills it with tables the engine itself writes (plain, with memos, with deleted records),
// so a run starts from valid files rather than from nothing.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "engine/d4all.h"
#include "fuzz/ScratchDirectory.h"
#include "fuzz/engine/TableInput.h"

namespace {

namespace fs = std::filesystem;
using fuzz::quietSettings;
using fuzz::readFile;
using fuzz::writeFile;

fs::path workDirectory;

// Reads every field of every record the way the program does.
void walk(DATA4* data) {
  int fields = d4numFields(data);
  volatile double sink = 0;
  for (int rc = d4top(data); rc == 0 && d4eof(data) == 0; rc = d4skip(data, 1)) {
    sink = sink + d4deleted(data);
    for (int n = 1; n <= fields; ++n) {
      FIELD4* field = d4fieldJ(data, n);
      if (field == nullptr) continue;
      const char* text = f4str(field);
      sink = sink + std::strlen(text);
      if (f4len(field) > 0) sink = sink + f4ptr(field)[f4len(field) - 1];
      sink = sink + f4double(field) + f4true(field);
      if (f4type(field) == 'M') {
        const char* memo = f4memoStr(field);
        unsigned length = f4memoLen(field);
        if (memo != nullptr && length > 0) sink = sink + memo[length - 1];
      }
    }
  }
  (void)sink;
}

// Jumps to records far apart, before anything takes the record buffer's address: each is
// read in place in the table's memory map, every field through its getters.
void jumpAround(DATA4* data) {
  const long count = d4recCount(data);
  int fields = d4numFields(data);
  volatile double sink = 0;
  for (long target : {count, count / 2 + 1, 1L, count + 1}) {
    if (d4go(data, target) != 0) continue;
    sink = sink + d4deleted(data);
    for (int n = 1; n <= fields; ++n) {
      FIELD4* field = d4fieldJ(data, n);
      if (field == nullptr) continue;
      sink = sink + std::strlen(f4str(field)) + f4double(field) + f4true(field) + f4null(field);
    }
  }
  (void)sink;
}

// One seed: a table the engine writes, packed into the input layout.
void writeSeed(const fs::path& corpus, const std::string& name, const FIELD4INFO* fields,
               int records, bool withMemo) {
  fs::path table = workDirectory / "SEED.DBF";
  fs::path memo = workDirectory / "SEED.FPT";
  std::error_code ignored;
  fs::remove(memo, ignored);
  {
    CODE4 code;
    quietSettings(code);
    DATA4* data = d4create(&code, table.c_str(), fields, nullptr);
    if (data == nullptr) return;
    for (int r = 0; r < records; ++r) {
      d4appendStart(data, 0);
      d4blank(data);
      for (int n = 1; n <= d4numFields(data); ++n) {
        FIELD4* field = d4fieldJ(data, n);
        switch (f4type(field)) {
          case 'C': f4assign(field, ("TEXT" + std::to_string(r)).c_str()); break;
          case 'N': f4assignLong(field, r * 37 - 5); break;
          case 'D': f4assign(field, "19951231"); break;
          case 'L': f4assign(field, r % 2 ? "Y" : "N"); break;
          case 'M': f4memoAssign(field, std::string(r * 70 + 1, 'm').c_str()); break;
          default: break;
        }
      }
      d4append(data);
      if (r % 3 == 1) d4delete(data);
    }
    d4close(data);
  }
  const std::vector<uint8_t> input =
      fuzz::joinTableInput(readFile(table), withMemo ? readFile(memo) : std::vector<uint8_t>());
  writeFile(corpus / name, input.data(), input.size());
}

void writeSeeds(const fs::path& corpus) {
  const FIELD4INFO files[] = {{"ENTRYTYPE", 'N', 2, 0}, {"DOSNAME", 'C', 12, 0},
                              {"SIZE", 'N', 4, 0},      {"DATE", 'D', 8, 0},
                              {"DESC", 'C', 76, 0},     {nullptr, 0, 0, 0}};
  const FIELD4INFO memos[] = {{"NAME", 'C', 8, 0},
                              {"OK", 'L', 1, 0},
                              {"AMOUNT", 'N', 9, 2},
                              {"NOTES", 'M', 10, 0},
                              {nullptr, 0, 0, 0}};
  writeSeed(corpus, "seed-empty", files, 0, false);
  writeSeed(corpus, "seed-files", files, 5, false);
  writeSeed(corpus, "seed-memo", memos, 4, true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  workDirectory = fuzz::startEngineTarget("tov-fuzz");
  if (!workDirectory.empty()) fuzz::seedEmptyCorpus(*argc, *argv, writeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::TableInput input;
  if (workDirectory.empty() || !fuzz::splitTableInput(bytes, size, input)) return 0;
  fs::path table = workDirectory / "FUZZ.DBF";
  fs::path memo = workDirectory / "FUZZ.FPT";
  writeFile(table, input.table, input.tableLength);
  std::error_code ignored;
  fs::remove(memo, ignored);
  if (input.companionLength > 0) writeFile(memo, input.companion, input.companionLength);

  CODE4 code;
  quietSettings(code);
  DATA4* data = d4open(&code, table.c_str());
  if (data != nullptr) {
    jumpAround(data);
    code.errorCode = 0;  // a read error of a jump leaves the walk still to do
    walk(data);
    d4close(data);
  }
  return 0;
}
