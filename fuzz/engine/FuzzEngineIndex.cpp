// Fuzz target: a dBASE table opened with its compound index file (.CDX) from the input, so
// that the index reader is reached: every tag selected in turn, its records walked in key
// order and a key sought, then one record changed so the index is written back. A damaged
// index must give an error, never a crash or a read outside a buffer.
//
// Input layout (TableInput.h): the table's bytes, then the index. The table's header is
// marked as naming its index (byte 28, bit 0), as a table created with tags is, so that the
// open reads the index whatever the input says there.
//
// Seeds: when the first corpus directory given on the command line is empty, the target
// fills it with tables the engine writes with tags (one key field, two fields joined, a
// filter, descending, unique), so a run starts from valid index files.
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

void walkInKeyOrder(DATA4* data, TAG4* tag) {
  d4tagSelect(data, tag);
  volatile long sink = 0;
  int steps = 0;
  for (int rc = d4top(data); rc == 0 && d4eof(data) == 0 && steps < 10000;
       rc = d4skip(data, 1), ++steps)
    sink = sink + d4recNo(data);
  d4seek(data, "TEXT1");
  sink = sink + d4recNo(data);
  (void)sink;
}

void exercise(DATA4* data) {
  for (const char* name : {"NAME", "BOTH", "ACTIVE", "DOWN", "ONCE", "FUZZ"}) {
    if (TAG4* tag = d4tag(data, name)) walkInKeyOrder(data, tag);
  }
  if (TAG4* tag = d4tagDefault(data)) walkInKeyOrder(data, tag);
  d4tagSelect(data, nullptr);
  // A change moves keys, and the close writes the index back.
  if (d4top(data) == 0 && d4eof(data) == 0 && d4numFields(data) > 0) {
    FIELD4* field = d4fieldJ(data, 1);
    if (field != nullptr && f4type(field) == 'C') {
      f4assign(field, "CHANGED");
      d4skip(data, 1);
    }
  }
}

void writeSeed(const fs::path& corpus, const std::string& name, const TAG4INFO* tags, int records) {
  const FIELD4INFO fields[] = {
      {"NAME", 'C', 10, 0}, {"SIZE", 'N', 6, 0}, {"OK", 'L', 1, 0}, {nullptr, 0, 0, 0}};
  fs::path table = workDirectory / "SEED.DBF";
  fs::path index = workDirectory / "SEED.CDX";
  std::error_code ignored;
  fs::remove(index, ignored);
  {
    CODE4 code;
    quietSettings(code);
    DATA4* data = d4create(&code, table.c_str(), fields, tags);
    if (data == nullptr) return;
    for (int r = 0; r < records; ++r) {
      d4appendStart(data, 0);
      d4blank(data);
      f4assign(d4fieldJ(data, 1), ("TEXT" + std::to_string((r * 7) % records)).c_str());
      f4assignLong(d4fieldJ(data, 2), r * 13);
      f4assign(d4fieldJ(data, 3), r % 2 ? "Y" : "N");
      d4append(data);
      if (r % 4 == 3) d4delete(data);
    }
    d4close(data);
  }
  const std::vector<uint8_t> input = fuzz::joinTableInput(readFile(table), readFile(index));
  writeFile(corpus / name, input.data(), input.size());
}

void writeSeeds(const fs::path& corpus) {
  const TAG4INFO one[] = {{"NAME", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
  const TAG4INFO many[] = {{"NAME", "NAME", nullptr, 0, 0}, {"BOTH", "NAME+SIZE", nullptr, 0, 0},
                           {"ACTIVE", "NAME", "OK", 0, 0},  {"DOWN", "SIZE", nullptr, 0, 1},
                           {"ONCE", "NAME", nullptr, 1, 0}, {nullptr, nullptr, nullptr, 0, 0}};
  writeSeed(corpus, "seed-one-tag-empty", one, 0);
  writeSeed(corpus, "seed-one-tag", one, 6);
  writeSeed(corpus, "seed-many-tags", many, 9);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  workDirectory = fuzz::startEngineTarget("tov-fuzz-index");
  if (!workDirectory.empty()) fuzz::seedEmptyCorpus(*argc, *argv, writeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::TableInput input;
  if (workDirectory.empty() || !fuzz::splitTableInput(bytes, size, input)) return 0;
  std::vector<uint8_t> table(input.table, input.table + input.tableLength);
  if (table.size() > 28) table[28] |= 0x01;
  writeFile(workDirectory / "FUZZ.DBF", table.data(), table.size());
  writeFile(workDirectory / "FUZZ.CDX", input.companion, input.companionLength);

  CODE4 code;
  quietSettings(code);
  DATA4* data = d4open(&code, (workDirectory / "FUZZ.DBF").c_str());
  if (data != nullptr) {
    exercise(data);
    d4close(data);
  }
  return 0;
}
