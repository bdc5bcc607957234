// Fuzz target: arbitrary bytes imported as the packet of a system through the import run
// (the work copy, the importer, the work copy put in place, the packet removed), with the
// system's name, the case of the packet's file name and a small prior state of the working
// directory taken from the input too. A broken packet must end in a log entry or one of the
// import's own exceptions, never in a crash, a read or write outside a buffer, or a file
// written outside the work directory; a failed import must leave the systems table byte for
// byte as it was, and no import may leave a work file behind.
//
// Input layout:
//   byte 0  bits 0-2: the system name's length less one (1 to 8 bytes);
//           bits 3-4: the packet file's name: 0 as the name stands, 1 upper case, 2 lower
//           case, 3 the name upper case and ".tov" lower case;
//           bit 5: the systems table already holds a record of that name;
//           bit 6: an ERROR.LOG with an earlier entry is there;
//   byte 1  the packet number of that earlier record;
//   then    the name's bytes (cut at a zero byte), then the packet.
//
// The work directory lies inside a parent made for the run, on a memory file system where
// there is one; it is reused between inputs (only what an input made is moved out, into a
// trash beside it that a thread of the target empties), since file calls are most of an
// input's time: an import makes a few hundred, and the target adds as few as it can to them.
// After every input the parent must hold nothing but the work directory and the trash, so a
// name that reached a path outside the work directory stops the run.
//
// Seeds: written into the first corpus directory on the command line whenever they are
// missing there: packets of the packet builder (every entry type, many records, long texts,
// cut packets, a wrong sequence), under several names and prior states.
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "app/ControlFiles.h"
#include "app/ImportGlobals.h"
#include "app/ImportRun.h"
#include "app/PacketImporter.h"
#include "engine/d4all.h"
#include "fuzz/ScratchDirectory.h"
#include "support/Database.h"
#include "support/TextError.h"
#include "tests/app/PacketBuilder.h"

namespace {

namespace fs = std::filesystem;
using fuzz::writeFile;

fs::path parentDirectory;
fs::path workDirectory;
// Beside the work directory: what an input made is moved here, by one rename for each entry of
// the work directory, and removed by a thread of its own while the next input runs. The name
// is longer than a system name with "../" before it can be, so that an import led outside the
// work directory cannot reach into it unseen.
const char* const TRASH_DIRECTORY = "inputs-made-removed-apart";
// Kept open for the whole run: the work directory is entered, walked and left for every input.
int parentFd = -1;
int workFd = -1;
int trashFd = -1;
int startFd = -1;  // where libFuzzer was started, whose relative corpus paths it uses
// The kernel's notice of every entry made in the parent; the parent is listed only when
// there is one, where listing it after every input cost three calls.
int parentChanges = -1;
std::string emptySystemsTable;  // the bytes of a first start's systems table

constexpr std::uint8_t PRIOR_RECORD = 0x20;
constexpr std::uint8_t PRIOR_LOG = 0x40;
const char* const EARLIER_LOG = "01/02/95 10:00:00 OLD\n --> Unable to open packet!\n";

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> input(std::uint8_t flags, std::uint8_t number, const std::string& name,
                                const std::vector<unsigned char>& packet) {
  std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(flags | (name.size() - 1)), number};
  bytes.insert(bytes.end(), name.begin(), name.end());
  bytes.insert(bytes.end(), packet.begin(), packet.end());
  return bytes;
}

void writeSeed(const fs::path& corpus, const std::string& seedName, std::uint8_t flags,
               std::uint8_t number, const std::string& system, std::vector<unsigned char> packet,
               std::size_t cut = std::size_t(-1)) {
  if (cut < packet.size()) packet.resize(cut);
  const std::vector<std::uint8_t> bytes = input(flags, number, system, packet);
  writeFile(corpus / seedName, bytes.data(), bytes.size());
}

PacketBuilder::FileLine fileLine(const std::string& name, const std::string& desc) {
  PacketBuilder::FileLine line;
  line.entryType = 1;
  line.dosName = name;
  line.desc = desc;
  line.size = "  12";
  return line;
}

void writeSeeds(const fs::path& corpus) {
  PacketBuilder::FileLine more;
  more.entryType = 2;
  more.desc = "more of it";

  PacketBuilder all;
  all.areaNames(
      {{"Utilities", "UTIL", "ZIP", 'Y', 'N', 'Y'}, {"Games", "GAMES", "ARJ", 'N', 'Y', 'N'}});
  all.diskNames({{"DISK1", 'D', 'Y', 'N'}, {"CD-ROM", 'E', 'Y', 'Y'}});
  all.areaDirectories("UTIL", {{"DISK1", "\\UTIL", "Tools", "UTILDIR3"},
                               {"DISK1", "\\UTIL\\WIN", "Windows", "UTILWIN4"}});
  all.areaDirectories("GAMES", {{"CD-ROM", "\\GAMES", "Games", "GAMESDI5"}});
  all.fileList("UTILDIR3",
               {fileLine("FILE.ZIP", "A file"), more, fileLine("OTHER.ARJ", "Another")});
  all.fileList("UTILWIN4", {fileLine("WIN.ZIP", "Windows file")});
  all.fileList("GAMESDI5", {fileLine("DOOM.ZIP", std::string(255, 'd')), more});
  const std::vector<unsigned char> packet = all.bytes();
  writeSeed(corpus, "seed-all-types", 0x08, 0, "NET", packet);
  writeSeed(corpus, "seed-all-types-later", 0x08 | PRIOR_RECORD | PRIOR_LOG, 0, "NET",
            PacketBuilder(all).packetNumber(1).bytes());
  writeSeed(corpus, "seed-lower-case-file", 0x10 | PRIOR_RECORD, 4, "BIGBBS",
            PacketBuilder(all).packetNumber(5).bytes());
  writeSeed(corpus, "seed-cut-in-records", 0x18, 0, "CUT", packet, packet.size() - 20);
  writeSeed(corpus, "seed-cut-in-index", 0x00, 0, "CUT2", packet, 40);
  writeSeed(corpus, "seed-out-of-sequence", 0x08 | PRIOR_RECORD, 2, "SEQ",
            PacketBuilder(all).packetNumber(7).bytes());

  PacketBuilder many;
  std::vector<PacketBuilder::FileLine> lines;
  for (int i = 0; i < 40; ++i)
    lines.push_back(fileLine("F" + std::to_string(i) + ".ZIP", "line " + std::to_string(i)));
  for (int list = 0; list < 4; ++list) many.fileList("LIST000" + std::to_string(list), lines);
  writeSeed(corpus, "seed-many-records", 0x08, 0, "MANY", many.bytes());

  PacketBuilder bad;
  bad.areaNames({{"Utilities", "UTIL", "ZIP", 'Y', 'N', 'Y'}})
      .fileList("BAD8BUCx", {fileLine("A.ZIP", "a")});
  writeSeed(corpus, "seed-bad-bucket", 0x08 | PRIOR_RECORD, 0, "BAD8", bad.bytes());

  PacketBuilder empty;
  empty.packetNumber(0);
  writeSeed(corpus, "seed-empty-index", 0x08, 0, "EMPTY", empty.bytes());
}

// The first corpus directory on the command line gets the seeds that it lacks.
void seedCorpus(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') continue;
    std::error_code error;
    if (fs::is_directory(argv[i], error) &&
        !fs::exists(fs::path(argv[i]) / "seed-many-records", error))
      writeSeeds(argv[i]);
    return;
  }
}

std::string caseOf(const std::string& name, unsigned choice) {
  std::string out = name;
  for (char& c : out) {
    if (choice == 1 || choice == 3)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (choice == 2) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out + (choice == 2 || choice == 3 ? ".tov" : ".TOV");
}

// The harness itself writes the packet only under a plain name of the work directory.
bool isPlainFileName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// A systems table with a prior record is made through the engine the first time it is needed
// and its bytes written directly after that: the engine's open, append and close, and reading
// the table back, were a dozen file calls for half the inputs. A table kept from an earlier
// day carries that day's date in its header, as the empty table made at the start does.
// Bounded, since most names come up only a few times.
std::unordered_map<std::string, std::string> priorSystemsTables;
constexpr std::size_t PRIOR_TABLES_KEPT = 4096;

void writePriorRecord(const std::string& name, std::uint8_t number) {
  Database table(SYSTEM_TABLE_NAME, Database::defaultSettings());
  table.open();
  d4appendStart(table.data, 0);
  d4blank(table.data);
  table.field("SYSTEM").assign(name);
  table.field("DESC").assign(name);
  table.field("PKNUM").assignLong(number);
  d4append(table.data);
  table.close();
}

[[noreturn]] void stop(const char* what, const std::string& name) {
  std::fprintf(stderr, "%s: %s\n", what, name.c_str());
  std::abort();
}

struct Entry {
  std::string name;
  unsigned char type;  // a DT_ value; DT_UNKNOWN where the file system gives none
};

// The entries of a directory opened for it or rewound. The calls are made on the descriptor
// itself rather than through std::filesystem, which opens, examines and closes a directory
// for every walk: the work directory is walked twice for every input, and its removal was
// most of the target's own share of the run.
std::vector<Entry> entriesOf(int directory) {
  std::vector<Entry> entries;
  alignas(dirent64) char buffer[8192];
  for (;;) {
    const ssize_t got = ::getdents64(directory, buffer, sizeof buffer);
    if (got < 0) stop("cannot read a directory", "");
    if (got == 0) return entries;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      const std::string name = entry->d_name;
      if (name != "." && name != "..") entries.push_back({name, entry->d_type});
      at += entry->d_reclen;
    }
  }
}

std::vector<Entry> entriesFromStart(int directory) {
  if (::lseek(directory, 0, SEEK_SET) != 0) stop("cannot rewind a directory", "");
  return entriesOf(directory);
}

void removeEntry(int directory, const Entry& entry);

// Most directories an import makes (the buckets of the directory files) stay empty, so the
// removal is tried before the directory is opened and emptied.
void removeDirectory(int parent, const std::string& name) {
  if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0) return;
  if (errno != ENOTEMPTY && errno != EEXIST) stop("cannot remove a directory", name);
  const int directory =
      ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (directory < 0) stop("cannot open a directory", name);
  for (const Entry& entry : entriesOf(directory)) removeEntry(directory, entry);
  ::close(directory);
  if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0) stop("cannot remove a directory", name);
}

// A symbolic link is removed itself, never followed.
void removeEntry(int directory, const Entry& entry) {
  if (entry.type == DT_DIR) return removeDirectory(directory, entry.name);
  if (::unlinkat(directory, entry.name.c_str(), 0) == 0) return;
  if (errno == EISDIR) return removeDirectory(directory, entry.name);
  stop("cannot remove a file", entry.name);
}

// The trash is emptied by one thread only, and only of names the main thread moved into it
// under a fresh name: no two threads ever touch the same entry. The thread looks for work
// every millisecond rather than being woken: waking it would cost the main thread a system
// call for every input, while looking costs the thread alone.
struct Trash {
  std::mutex mutex;
  std::vector<Entry> entries;  // moved in and not yet removed
  bool stopping = false;
  std::thread remover;
} trash;
unsigned long movedToTrash = 0;  // the main thread's own count, which names the next entry

void removeTrash() {
  for (;;) {
    std::vector<Entry> entries;
    bool stopping;
    {
      std::lock_guard<std::mutex> lock(trash.mutex);
      entries.swap(trash.entries);
      stopping = trash.stopping;
    }
    for (const Entry& entry : entries) removeEntry(trashFd, entry);
    if (entries.empty()) {
      if (stopping) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

// Run at exit before the scratch directory is removed: what is still in the trash is removed
// first, so that no thread works inside a directory that is being removed.
void stopRemovingTrash() {
  {
    std::lock_guard<std::mutex> lock(trash.mutex);
    trash.stopping = true;
  }
  trash.remover.join();
  ::unlinkat(parentFd, TRASH_DIRECTORY, AT_REMOVEDIR);
}

// Moves what the last input made into the trash, leaving the control directory's settings
// table, so that every input starts from the same state whatever the inputs before it did.
void resetWorkDirectory(const std::string& systemsTable) {
  std::vector<Entry> moved;
  for (const Entry& entry : entriesFromStart(workFd)) {
    if (entry.name == CONTROL_DIRECTORY) continue;
    std::string name = std::to_string(movedToTrash++);
    if (::renameat(workFd, entry.name.c_str(), trashFd, name.c_str()) != 0)
      stop("cannot move into the trash", entry.name);
    moved.push_back({std::move(name), entry.type});
  }
  if (!moved.empty()) {
    std::lock_guard<std::mutex> lock(trash.mutex);
    trash.entries.insert(trash.entries.end(), moved.begin(), moved.end());
  }
  writeFile(SYSTEM_TABLE_NAME, reinterpret_cast<const std::uint8_t*>(systemsTable.data()),
            systemsTable.size());
}

void requireNothingOutside() {
  alignas(inotify_event) char notices[4096];
  if (::read(parentChanges, notices, sizeof notices) < 0 && errno == EAGAIN) return;
  for (const Entry& entry : entriesFromStart(parentFd)) {
    if (entry.name != workDirectory.filename() && entry.name != TRASH_DIRECTORY)
      stop("file written outside the work directory", (parentDirectory / entry.name).string());
  }
}

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void importOne(const std::uint8_t* bytes, std::size_t size) {
  const std::uint8_t flags = bytes[0];
  const std::size_t nameLength = std::min<std::size_t>((flags & 0x07) + 1, size - 2);
  std::string name(reinterpret_cast<const char*>(bytes + 2), nameLength);
  name = name.substr(0, name.find('\0'));
  if (name.empty()) name = "FUZZ";
  const std::size_t packetStart = 2 + nameLength;

  const std::string priorKey = name + '\0' + static_cast<char>(bytes[1]);
  const std::string* systemsBefore = &emptySystemsTable;
  if (flags & PRIOR_RECORD) {
    const auto kept = priorSystemsTables.find(priorKey);
    systemsBefore = kept == priorSystemsTables.end() ? nullptr : &kept->second;
  }
  resetWorkDirectory(systemsBefore ? *systemsBefore : emptySystemsTable);
  if (!systemsBefore) {
    writePriorRecord(name, bytes[1]);
    if (priorSystemsTables.size() >= PRIOR_TABLES_KEPT) priorSystemsTables.clear();
    systemsBefore = &(priorSystemsTables[priorKey] = readFile(SYSTEM_TABLE_NAME));
  }
  if (flags & PRIOR_LOG) std::ofstream(IMPORT_LOG_NAME) << EARLIER_LOG;
  const std::string fileName = caseOf(name, (flags >> 3) & 0x03);
  writeFile(isPlainFileName(fileName) ? fileName : std::string("FUZZ.TOV"), bytes + packetStart,
            size - packetStart);

  Database systemTable(SYSTEM_TABLE_NAME, Database::defaultSettings());
  bool failed = false;
  try {
    systemTable.open();
    importSystemName = name;
    if (makeSystemsWorkCopy(&systemTable).empty()) runPacketImport(&systemTable, nullptr);
  } catch (const TextError&) {
    // A table that cannot be created (a bucket that is no digit) ends the import this way.
    failed = true;
  }
  importSystemName.clear();
  // A failure of the engine leaves its error code set, which would fail every later open.
  Database::defaultSettings()->errorCode = 0;
  try {
    systemTable.close();
  } catch (const TextError&) {
  }
  Database::defaultSettings()->errorCode = 0;

  if (failed)
    require(readFile(SYSTEM_TABLE_NAME) == *systemsBefore,
            "a failed import changed the systems table");
  std::error_code error;
  require(!fs::exists("TOV.$$$", error) && !fs::exists(TMP_SYSTEM_TABLE_NAME, error),
          "a work file was left");
}

// Settings of libFuzzer's that this target runs best with, put before the command line's
// own; a flag given there wins.
// - The leak check after an input scans the whole heap whenever the input made more
//   allocations than it freed, which the program's directory cache (kept between inputs, and
//   bounded) does on nearly every input: that scan took most of the run's time. Leaks are
//   still found by the sanitizer when the run ends.
// - The scheduler counts as rare every feature seen fewer times than the threshold (255 by
//   default), and looks each feature of every input up in that list one by one: with the
//   12,000 or so features of an import the list held thousands, and the search took a tenth
//   of the run. With 16 it holds the hundred rarest features sooner; side by side, runs found
//   as much coverage and ran a tenth more inputs.
void withTargetDefaults(int* argc, char*** argv) {
  static char leakCheck[] = "-detect_leaks=0";
  static char rareFeatures[] = "-entropic_feature_frequency_threshold=16";
  static std::vector<char*> arguments;
  arguments.assign(*argv, *argv + *argc);
  for (char* flag : {leakCheck, rareFeatures}) {
    const std::string name(flag, std::strchr(flag, '=') + 1);
    const bool given = std::any_of(arguments.begin() + 1, arguments.end(), [&](const char* arg) {
      return std::string(arg).rfind(name, 0) == 0;
    });
    if (!given) arguments.insert(arguments.begin() + 1, flag);
  }
  *argc = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  *argv = arguments.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  withTargetDefaults(argc, argv);
  // The engine's default report waits for a key on the terminal.
  error4setReportFunction([](int, const std::string&) {});
  parentDirectory = fuzz::makeScratchDirectory("tov-fuzz-import");
  if (parentDirectory.empty()) return 0;
  workDirectory = parentDirectory / "work";
  fs::create_directory(workDirectory);
  const int directoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  parentFd = ::open(parentDirectory.c_str(), directoryFlags);
  workFd = ::open(workDirectory.c_str(), directoryFlags);
  startFd = ::open(".", directoryFlags);
  if (::mkdirat(parentFd, TRASH_DIRECTORY, 0700) == 0)
    trashFd = ::openat(parentFd, TRASH_DIRECTORY, directoryFlags);
  parentChanges = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (parentChanges < 0 ||
      ::inotify_add_watch(parentChanges, parentDirectory.c_str(), IN_CREATE | IN_MOVED_TO) < 0)
    std::abort();
  if (parentFd < 0 || workFd < 0 || startFd < 0 || trashFd < 0 || ::fchdir(workFd) != 0)
    std::abort();
  trash.remover = std::thread(removeTrash);
  std::atexit(stopRemovingTrash);
  {
    Database systemTable(SYSTEM_TABLE_NAME, Database::defaultSettings());
    Database settingsTable(SETTINGS_TABLE_NAME, Database::defaultSettings());
    ControlFiles(&systemTable, &settingsTable, nullptr).prepare();
    systemTable.close();
  }
  emptySystemsTable = readFile(SYSTEM_TABLE_NAME);
  if (::fchdir(startFd) != 0) std::abort();
  seedCorpus(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (workFd < 0 || size < 2) return 0;
  // libFuzzer names its corpus paths relative to where it was started, so the current
  // directory is changed only for the length of one import.
  if (::fchdir(workFd) != 0) std::abort();
  importOne(bytes, size);
  requireNothingOutside();
  if (::fchdir(startFd) != 0) std::abort();
  return 0;
}
