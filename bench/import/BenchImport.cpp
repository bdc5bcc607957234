// The import benchmark. Its main case: one packet of 1,000,000 file lines (100 directories
// of 10,000 lines with descriptions, continuation lines and text lines), built by the packet
// builder and imported start to finish, against the plain cost of its bytes in the same run:
// the kernel's copy of the packet (std::filesystem::copy_file) and writing as many bytes as
// the import's tables hold with write(2) in blocks of 1 MiB, three rounds of each, the
// medians compared. Its second case: 300,000 file lines spread over 3,000 and over 30,000
// tables, whose time per line should not grow with the number of tables in a directory;
// beside it, the same comparison over the time of making as many files of the same bytes. Prints
// the times, then the ratios and the peak resident memory as its last lines.
//
// Usage: bench_import [work directory]   (default: beside the program, on the build's disk)
//        bench_import --once main|TABLES directory
// The second form imports one packet once (the main one, or the spread one over TABLES
// tables) in the directory, for a profiler or a system-call count; the packet is built on
// the first run and kept, so that a later run does nothing but the import.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ControlFiles.h"
#include "app/ImportGlobals.h"
#include "app/ImportRun.h"
#include "app/SystemTables.h"
#include "support/Database.h"
#include "support/OsCalls.h"
#include "tests/app/PacketBuilder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int directories = 100;
constexpr int linesPerDirectory = 10000;
constexpr int areas = 10;
constexpr int spreadLines = 300000;
constexpr int mainRounds = 3;
const char* const originalPacket = "BENCH.ORIG";

std::string numbered(const char* prefix, int number, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%0*d", prefix, digits, number);
  return text;
}

// Line i of a directory: mostly files, some continuation and text lines.
PacketBuilder::FileLine fileLine(int i) {
  PacketBuilder::FileLine line;
  switch (i % 10) {
    case 9:
      line.entryType = 0;
      line.desc = "------------------------------------------------";
      break;
    case 2:
    case 5:
    case 8:
      line.entryType = 2;
      line.desc = "| continued description of the file above, line " + std::to_string(i);
      break;
    default:
      line.entryType = 1;
      line.desc = "A program for doing something useful, version " + std::to_string(i % 97);
      line.dosName = numbered("F", i, 7) + ".ZIP";
      line.size = std::to_string(1000 + i % 9000);
      line.month = "07";
      line.day = "14";
      line.year = "95";
      break;
  }
  return line;
}

// The bench packet; every directory's list name ends in a bucket digit.
PacketBuilder buildPacket() {
  PacketBuilder builder;
  builder.packetNumber(1).rates(28800, 60, 5000000);
  std::vector<PacketBuilder::AreaName> areaList;
  for (int a = 0; a < areas; ++a) {
    areaList.push_back({"File area number " + std::to_string(a) + " with its programs",
                        numbered("AREA", a, 4), "ZIP", 'Y', 'N', 'Y'});
  }
  builder.areaNames(areaList);
  builder.diskNames({{"DISK1", 'D', 'Y', 'N'}, {"CDROM1", 'E', 'Y', 'Y'}});
  for (int a = 0; a < areas; ++a) {
    std::vector<PacketBuilder::Directory> list;
    for (int d = a * (directories / areas); d < (a + 1) * (directories / areas); ++d) {
      list.push_back({"DISK1", "\\FILES\\AREA" + std::to_string(a) + "\\DIR" + std::to_string(d),
                      "Directory " + std::to_string(d) + " of the area", numbered("DIR", d, 5)});
    }
    builder.areaDirectories(numbered("AREA", a, 4), list);
  }
  for (int d = 0; d < directories; ++d) {
    std::vector<PacketBuilder::FileLine> lines;
    lines.reserve(linesPerDirectory);
    for (int i = 0; i < linesPerDirectory; ++i) lines.push_back(fileLine(i));
    builder.fileList(numbered("DIR", d, 5), lines);
  }
  return builder;
}

// The same kind of lines spread evenly over many file lists, ten buckets of them.
PacketBuilder buildSpreadPacket(int tables) {
  PacketBuilder builder;
  builder.packetNumber(1).rates(28800, 60, 5000000);
  const int linesPerTable = spreadLines / tables;
  for (int t = 0; t < tables; ++t) {
    std::vector<PacketBuilder::FileLine> lines;
    lines.reserve(static_cast<std::size_t>(linesPerTable));
    for (int i = 0; i < linesPerTable; ++i) lines.push_back(fileLine(i));
    builder.fileList(numbered("L", t, 7), lines);
  }
  return builder;
}

// The packet is built in a child process, so that the builder's memory does not count in
// this process's peak. tables 0 builds the main packet.
void writePacketInChild(const std::string& path, int tables) {
  const pid_t child = ::fork();
  if (child == 0) {
    (tables == 0 ? buildPacket() : buildSpreadPacket(tables)).write(path);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "packet could not be built\n");
    std::exit(1);
  }
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::vector<double> sums(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> total;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) total.push_back(a[i] + b[i]);
  return total;
}

double seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The kernel's copy of the packet, the floor of reading it.
double copyFile(const std::string& from, const std::string& to) {
  const Clock::time_point start = Clock::now();
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  return seconds(start);
}

// Writes `total` bytes with write(2) in blocks of 1 MiB, the floor of writing the tables.
double writeBytes(const std::string& path, std::uintmax_t total) {
  const Clock::time_point start = Clock::now();
  const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) std::exit(1);
  std::vector<char> block(1 << 20, 'x');
  for (std::uintmax_t done = 0; done < total;) {
    const std::size_t piece =
        static_cast<std::size_t>(std::min<std::uintmax_t>(block.size(), total - done));
    const ssize_t wrote = ::write(out, block.data(), piece);
    if (wrote <= 0) std::exit(1);
    done += static_cast<std::uintmax_t>(wrote);
  }
  ::close(out);
  return seconds(start);
}

std::uintmax_t treeBytes(const fs::path& root) {
  std::uintmax_t total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) total += entry.file_size();
  }
  return total;
}

// Control files made, then the packet of the current directory imported as the system
// BENCH; answers the seconds of the import alone.
double importPacket() {
  {
    Database systemTable(SYSTEM_TABLE_NAME, Database::defaultSettings());
    Database settingsTable(SETTINGS_TABLE_NAME, Database::defaultSettings());
    ControlFiles files(&systemTable, &settingsTable, nullptr);
    files.prepare();
    systemTable.close();
  }
  const Clock::time_point start = Clock::now();
  {
    // The import window's steps: the work copy, the import, the copy put in place.
    Database systemTable(SYSTEM_TABLE_NAME, Database::defaultSettings());
    systemTable.open();
    importSystemName = "BENCH";
    makeSystemsWorkCopy(&systemTable);
    runPacketImport(&systemTable, nullptr);
    systemTable.close();
  }
  const double importSeconds = seconds(start);
  if (fs::exists("BENCH.TOV") || fs::exists("ERROR.LOG")) {
    std::fprintf(stderr, "the import did not complete cleanly\n");
    std::exit(1);
  }
  return importSeconds;
}

// The file lines that the tables named by `listName` hold.
long importedLines(int tables, const std::function<std::string(int)>& listName) {
  long fileLines = 0;
  for (int t = 0; t < tables; ++t) {
    const std::string name = listName(t);
    Database table(fileListPath("BENCH", name, fileListBucket(name)), Database::defaultSettings());
    table.open();
    fileLines += d4recCount(table.data);
    table.close();
  }
  return fileLines;
}

// The floor of making the spread case's tables: as many files, in ten directories, each
// written whole with one write(2) of its share of the bytes.
double createFiles(const fs::path& root, int files, std::uintmax_t totalBytes) {
  for (int b = 0; b < 10; ++b) fs::create_directories(root / std::to_string(b));
  std::vector<char> bytes(static_cast<std::size_t>(totalBytes / static_cast<std::uintmax_t>(files)),
                          'x');
  const Clock::time_point start = Clock::now();
  for (int f = 0; f < files; ++f) {
    const std::string name =
        (root / std::to_string(f % 10) / numbered("L", f, 7)).string() + ".DBF";
    const int out = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0 || ::write(out, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::exit(1);
    ::close(out);
  }
  return seconds(start);
}

struct SpreadTimes {
  double perLine = 0;    // seconds of the import per line
  double overFloor = 0;  // the import's time over the time of making as many files of its bytes
};

// The spread case in its own directory.
SpreadTimes spreadCase(const fs::path& work, int tables) {
  const fs::path directory = work / ("spread" + std::to_string(tables));
  fs::create_directories(directory);
  fs::current_path(directory);
  writePacketInChild("BENCH.TOV", tables);
  const double importSeconds = importPacket();
  const long lines = importedLines(tables, [](int t) { return numbered("L", t, 7); });
  if (lines != spreadLines / tables * tables) {
    std::fprintf(stderr, "the %d tables hold %ld lines\n", tables, lines);
    std::exit(1);
  }
  const double floorSeconds = createFiles(directory / "floor", tables, treeBytes("BENCH/DIRFILES"));
  std::printf("%d tables: import %.3f s (%.3f us per line), creating as many files %.3f s\n",
              tables, importSeconds, importSeconds / static_cast<double>(lines) * 1e6,
              floorSeconds);
  fs::current_path(work);
  std::error_code ignored;
  fs::remove_all(directory, ignored);
  return {importSeconds / static_cast<double>(lines), importSeconds / floorSeconds};
}

// One import of one packet in the directory, nothing measured around it.
int importOnce(const std::string& kind, const fs::path& directory) {
  const int tables = kind == "main" ? 0 : std::atoi(kind.c_str());
  if (tables < 0 || (tables == 0 && kind != "main")) {
    std::fprintf(stderr, "bench_import --once main|TABLES directory\n");
    return 2;
  }
  fs::create_directories(directory);
  fs::current_path(directory);
  const std::string kept = "ONCE." + kind;
  if (!fs::exists(kept)) writePacketInChild(kept, tables);
  std::error_code ignored;
  fs::remove_all("BENCH", ignored);
  fs::remove_all("TOV.CTL", ignored);
  fs::copy_file(kept, "BENCH.TOV", fs::copy_options::overwrite_existing);
  std::printf("import %.3f s\n", importPacket());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--once") return importOnce(argv[2], argv[3]);
  const fs::path work =
      fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path(TOV_BENCH_WORK_DIRECTORY));
  std::error_code ignored;
  fs::remove_all(work, ignored);
  fs::create_directories(work / "main");
  fs::current_path(work / "main");

  writePacketInChild(originalPacket, 0);
  const std::uintmax_t packetBytes = fs::file_size(originalPacket);
  // Rounds of the import and of its baseline, which goes first in every other round; the
  // table bytes are known from the first import, so that one comes first.
  std::vector<double> imports, copies, writes;
  long fileLines = 0;
  std::uintmax_t tableBytes = 0;
  for (int round = 0; round < mainRounds; ++round) {
    auto runImport = [&] {
      fs::remove_all("BENCH", ignored);
      fs::remove_all("TOV.CTL", ignored);
      fs::copy_file(originalPacket, "BENCH.TOV", fs::copy_options::overwrite_existing);
      imports.push_back(importPacket());
      fileLines = importedLines(directories, [](int d) { return numbered("DIR", d, 5); });
      tableBytes = treeBytes("BENCH") + treeBytes("TOV.CTL");
    };
    auto runBaseline = [&] {
      copies.push_back(copyFile(originalPacket, "copy.bin"));
      fs::remove("copy.bin");
      writes.push_back(writeBytes("tables.bin", tableBytes));
      fs::remove("tables.bin");
    };
    if (round % 2 == 0) {
      runImport();
      runBaseline();
    } else {
      runBaseline();
      runImport();
    }
    if (fileLines != static_cast<long>(directories) * linesPerDirectory) {
      std::fprintf(stderr, "the file tables hold %ld lines\n", fileLines);
      return 1;
    }
  }
  const double importSeconds = median(imports);
  const double copySeconds = median(copies);
  const double writeSeconds = median(writes);
  fs::current_path(work);
  fs::remove_all(work / "main", ignored);

  const SpreadTimes fewTables = spreadCase(work, 3000);
  const SpreadTimes manyTables = spreadCase(work, 30000);

  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  const double peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  const double baseline = median(sums(copies, writes));

  fs::current_path(work.parent_path().empty() ? fs::path(".") : work.parent_path(), ignored);
  fs::remove_all(work, ignored);

  std::printf("packet bytes %ju, table bytes %ju, file lines imported %ld\n", packetBytes,
              tableBytes, fileLines);
  std::printf("medians of %d rounds: import %.3f s, copy %.3f s, table-byte writes %.3f s\n",
              mainRounds, importSeconds, copySeconds, writeSeconds);
  std::printf("import tables-ratio %.2f\n", manyTables.perLine / fewTables.perLine);
  // What is left of the ratio above once the kernel's cost of making the files is taken out.
  std::printf("import tables-floor-ratio %.2f\n", manyTables.overFloor / fewTables.overFloor);
  std::printf("import ratio %.2f\n", importSeconds / baseline);
  std::printf("import peak-rss-mb %.1f\n", peakMegabytes);
  return 0;
}
