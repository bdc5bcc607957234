// The import benchmark: one packet of 1,000,000 file lines (100 directories of 10,000 lines
// with descriptions, continuation lines and text lines), built by the packet builder and
// imported start to finish, against the plain cost of its bytes: copying the packet and
// writing as many bytes as the import's tables hold with buffered std::fwrite, in the same
// run. Prints the times, then the ratio and the peak resident memory as its last two lines.
//
// Usage: bench_import [work directory]   (default: beside the program, on the build's disk)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ControlFiles.h"
#include "app/ImportGlobals.h"
#include "app/PacketImporter.h"
#include "support/Database.h"
#include "support/OsCalls.h"
#include "tests/app/PacketBuilder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int directories = 100;
constexpr int linesPerDirectory = 10000;
constexpr int areas = 10;

std::string numbered(const char* prefix, int number, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%0*d", prefix, digits, number);
  return text;
}

// The bench packet; every directory's list name ends in a bucket digit.
PacketBuilder buildPacket() {
  PacketBuilder builder;
  builder.packetNumber(1).rates(28800, 60, 5000000);
  std::vector<PacketBuilder::AreaName> areaList;
  for (int a = 0; a < areas; ++a) {
    areaList.push_back({"File area number " + std::to_string(a) + " with its programs", numbered("AREA", a, 4), "ZIP",
                        'Y', 'N', 'Y'});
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
    for (int i = 0; i < linesPerDirectory; ++i) {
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
      lines.push_back(line);
    }
    builder.fileList(numbered("DIR", d, 5), lines);
  }
  return builder;
}

// The packet is built in a child process, so that the builder's memory does not count in
// this process's peak.
void writePacketInChild(const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    buildPacket().write(path);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "packet could not be built\n");
    std::exit(1);
  }
}

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double copyFile(const std::string& from, const std::string& to) {
  const Clock::time_point start = Clock::now();
  std::FILE* in = std::fopen(from.c_str(), "rb");
  std::FILE* out = std::fopen(to.c_str(), "wb");
  if (!in || !out) {
    std::fprintf(stderr, "cannot copy %s\n", from.c_str());
    std::exit(1);
  }
  std::vector<char> buffer(64 * 1024);
  for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;) std::fwrite(buffer.data(), 1, got, out);
  std::fclose(in);
  std::fclose(out);
  return seconds(start);
}

// Writes `total` bytes in pieces of one file-list record, as a table's records would go out.
double writeBytes(const std::string& path, std::uintmax_t total) {
  const Clock::time_point start = Clock::now();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) std::exit(1);
  std::vector<char> record(103, 'x');
  for (std::uintmax_t done = 0; done < total; done += record.size()) {
    std::fwrite(record.data(), 1, static_cast<std::size_t>(std::min<std::uintmax_t>(record.size(), total - done)), out);
  }
  std::fclose(out);
  return seconds(start);
}

std::uintmax_t treeBytes(const fs::path& root) {
  std::uintmax_t total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) total += entry.file_size();
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::path(TOV_BENCH_WORK_DIRECTORY);
  std::error_code ignored;
  fs::remove_all(work, ignored);
  fs::create_directories(work);
  fs::current_path(work);

  writePacketInChild("BENCH.TOV");
  const std::uintmax_t packetBytes = fs::file_size("BENCH.TOV");
  const double copySeconds = copyFile("BENCH.TOV", "copy.bin");
  fs::remove("copy.bin");

  {
    Database systemTable(SYSTEM_TABLE_NAME, Database::defaultSettings());
    Database settingsTable(SETTINGS_TABLE_NAME, Database::defaultSettings());
    ControlFiles files(&systemTable, &settingsTable, nullptr);
    files.prepare();
    systemTable.close();
  }

  const Clock::time_point start = Clock::now();
  osCopy(SYSTEM_TABLE_NAME, TMP_SYSTEM_TABLE_NAME, 1);
  importSystemName = "BENCH";
  {
    PacketImporter importer(nullptr);
    importer.run();
  }
  importSystemName.clear();
  osDelete(SYSTEM_TABLE_NAME);
  osMove(TMP_SYSTEM_TABLE_NAME, SYSTEM_TABLE_NAME);
  const double importSeconds = seconds(start);

  if (fs::exists("BENCH.TOV") || fs::exists("ERROR.LOG")) {
    std::fprintf(stderr, "the import did not complete cleanly\n");
    return 1;
  }
  long fileLines = 0;
  for (int d = 0; d < directories; ++d) {
    Database table("BENCH/DIRFILES/" + std::to_string(d % 10) + "/" + numbered("DIR", d, 5),
                   Database::defaultSettings());
    table.open();
    fileLines += d4recCount(table.data);
    table.close();
  }
  if (fileLines != static_cast<long>(directories) * linesPerDirectory) {
    std::fprintf(stderr, "the file tables hold %ld lines\n", fileLines);
    return 1;
  }
  const std::uintmax_t tableBytes = treeBytes("BENCH") + treeBytes("TOV.CTL");
  const double writeSeconds = writeBytes("tables.bin", tableBytes);
  fs::remove("tables.bin");

  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  const double peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  const double baseline = copySeconds + writeSeconds;

  fs::current_path(work.parent_path().empty() ? fs::path(".") : work.parent_path(), ignored);
  fs::remove_all(work, ignored);

  std::printf("packet bytes %ju, table bytes %ju, file lines imported %ld\n", packetBytes, tableBytes, fileLines);
  std::printf("import %.3f s, copy %.3f s, table-byte writes %.3f s\n", importSeconds, copySeconds, writeSeconds);
  std::printf("import ratio %.2f\n", importSeconds / baseline);
  std::printf("import peak-rss-mb %.1f\n", peakMegabytes);
  return 0;
}
