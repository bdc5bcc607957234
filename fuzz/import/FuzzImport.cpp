// Fuzz target: arbitrary bytes imported as the packet of a system, from the header check to
// the last table, in a work directory of its own with fresh control tables for every input.
// A broken packet must end in a log entry or one of the import's own exceptions, never in a
// crash, a read or write outside a buffer, or a file written outside the work directory.
//
// The work directory lies inside a parent made for the run; after every input the parent
// must hold nothing but the work directory, so a packet name that reached a path outside
// it stops the run at once.
//
// Seeds: when the first corpus directory on the command line is empty, it is filled with
// packets of the packet builder (every entry type, a cut packet, a wrong sequence).
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/ControlFiles.h"
#include "app/ImportGlobals.h"
#include "app/PacketImporter.h"
#include "engine/d4all.h"
#include "fuzz/ScratchDirectory.h"
#include "support/Database.h"
#include "support/OsCalls.h"
#include "support/TextError.h"
#include "tests/app/PacketBuilder.h"

namespace {

namespace fs = std::filesystem;
using fuzz::writeFile;

fs::path parentDirectory;
fs::path workDirectory;

void writeSeed(const fs::path& corpus, const std::string& name, const PacketBuilder& builder,
               std::size_t cut = static_cast<std::size_t>(-1)) {
  std::vector<unsigned char> bytes = builder.bytes();
  if (cut < bytes.size()) bytes.resize(cut);
  writeFile(corpus / name, bytes.data(), bytes.size());
}

void writeSeeds(const fs::path& corpus) {
  PacketBuilder::FileLine fileLine;
  fileLine.entryType = 1;
  fileLine.desc = "A file";
  fileLine.dosName = "FILE.ZIP";
  fileLine.size = "  12";
  PacketBuilder::FileLine more;
  more.entryType = 2;
  more.desc = "more of it";

  PacketBuilder all;
  all.areaNames({{"Utilities", "UTIL", "ZIP", 'Y', 'N', 'Y'}});
  all.diskNames({{"DISK1", 'D', 'Y', 'N'}});
  all.areaDirectories("UTIL", {{"DISK1", "\\UTIL", "Tools", "UTILDIR3"}});
  all.fileList("UTILDIR3", {fileLine, more});
  writeSeed(corpus, "seed-all-types", all);
  writeSeed(corpus, "seed-cut", all, all.bytes().size() - 20);
  writeSeed(corpus, "seed-out-of-sequence", PacketBuilder(all).packetNumber(7));

  PacketBuilder empty;
  empty.packetNumber(0);
  writeSeed(corpus, "seed-empty-index", empty);
}

// Empties the work directory and makes the control tables of a first start.
void freshWorkDirectory() {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(workDirectory, ignored)) fs::remove_all(entry.path(), ignored);
  Database systemTable(SYSTEM_TABLE_NAME, Database::defaultSettings());
  Database settingsTable(SETTINGS_TABLE_NAME, Database::defaultSettings());
  ControlFiles files(&systemTable, &settingsTable, nullptr);
  files.prepare();
  systemTable.close();
}

void importPacket() {
  osCopy(SYSTEM_TABLE_NAME, TMP_SYSTEM_TABLE_NAME, 1);
  importSystemName = "FUZZ";
  try {
    PacketImporter importer(nullptr);
    importer.run();
  } catch (const TextError&) {
    // A table that cannot be created (a bucket that is no digit) ends the import this way.
  }
  importSystemName.clear();
}

void requireNothingOutside() {
  for (const auto& entry : fs::directory_iterator(parentDirectory)) {
    if (entry.path().filename() != workDirectory.filename()) {
      std::fprintf(stderr, "file written outside the work directory: %s\n", entry.path().c_str());
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The engine's default report waits for a key on the terminal.
  error4setReportFunction([](int, const std::string&) {});
  parentDirectory = fuzz::makeScratchDirectory("tov-fuzz-import");
  if (parentDirectory.empty()) return 0;
  workDirectory = parentDirectory / "work";
  fs::create_directory(workDirectory);
  fuzz::seedEmptyCorpus(*argc, *argv, writeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (workDirectory.empty()) return 0;
  // libFuzzer names its corpus paths relative to where it was started, so the current
  // directory is changed only for the length of one import.
  const int previous = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (previous < 0 || ::chdir(workDirectory.c_str()) != 0) std::abort();

  Database::defaultSettings()->errorCode = 0;
  freshWorkDirectory();
  writeFile("FUZZ.TOV", bytes, size);
  importPacket();
  // A failure of the engine leaves its error code set, which would fail every later open.
  Database::defaultSettings()->errorCode = 0;
  requireNothingOutside();

  if (::fchdir(previous) != 0) std::abort();
  ::close(previous);
  return 0;
}
