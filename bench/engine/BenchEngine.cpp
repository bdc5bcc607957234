// Benchmark: the engine against shapelib's dBASE reader and writer (an independent peer)
// and against the floor of plain file access, on the program's largest table, the file list
// (ENTRYTYPE N 2, DOSNAME C 12, SIZE N 4, DATE D 8, DESC C 76), one million records: append
// them all, read every field of every record in order, and read 100,000 records at random
// with one field each.
//
// The floors do the same work without an engine: a writer that formats each record and
// writes it with std::fwrite; a scan that reads the records with std::fread and decodes the
// same fields; a pread(2) of each record read at random; the same reads from a memory map.
// Every reader reads the same file (the one the engine wrote). Each phase runs three rounds,
// the order of its contenders rotated from round to round so that caches favour none, and
// the median of each contender's rounds counts. The last lines printed are the ratios of the
// engine's time to shapelib's ("append ratio", "scan ratio", "random ratio") and to the
// floors' ("append floor-ratio", "scan floor-ratio", "random floor-ratio" against pread,
// "random mmap-ratio"). The files go in a directory beside the executable (the build's
// disk, since /tmp may be a memory file system).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <shapefil.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "engine/d4all.h"

namespace {

namespace fs = std::filesystem;

constexpr long fullRecords = 1000000;
constexpr long smallRecords = 100000;
constexpr long randomReads = 100000;

fs::path workDirectory;

struct Timings {
  double append = 0, scan = 0, random = 0, randomMapped = 0;
};
Timings ours, theirs, floors;
long smallTableRss = 0, fullTableRss = 0;  // peak RSS in KiB after the engine's tables
long fullTableAnonymous = 0;               // anonymous memory in KiB after them
uint64_t ourScanSum = 0, theirScanSum = 0, floorScanSum = 0;
uint64_t ourRandomSum = 0, theirRandomSum = 0, floorRandomSum = 0, mappedRandomSum = 0;

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The process's resident memory that is not a file's pages (a memory-mapped table's pages
// count in the peak RSS, not here).
long anonymousKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "RssAnon:" && status >> value) return value;
  }
  return 0;
}

long peakRssKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The record i of the table, the same for both engines.
struct FileRow {
  int entryType;
  char dosName[24];
  int size;
  char date[9];
  char desc[96];
};

void makeRow(long i, FileRow& row) {
  row.entryType = static_cast<int>(i % 4) + 1;
  std::snprintf(row.dosName, sizeof row.dosName, "F%07ld.ZIP", i % 10000000);
  row.size = static_cast<int>((i * 7919) % 10000);
  std::memcpy(row.date, (i % 2) ? "19940102" : "19951231", sizeof row.date);
  std::snprintf(row.desc, sizeof row.desc, "Description of file %ld, a line of the packet's text",
                i);
}

std::vector<long> randomRecordNumbers(long records) {
  std::mt19937 generator(19940102);
  std::uniform_int_distribution<long> pick(1, records);
  std::vector<long> numbers(randomReads);
  for (long& n : numbers) n = pick(generator);
  return numbers;
}

// --- the engine -------------------------------------------------------------------------

const FIELD4INFO fileListFields[] = {{"ENTRYTYPE", 'N', 2, 0}, {"DOSNAME", 'C', 12, 0},
                                     {"SIZE", 'N', 4, 0},      {"DATE", 'D', 8, 0},
                                     {"DESC", 'C', 76, 0},     {nullptr, 0, 0, 0}};

std::string ourTable(long records) {
  return (workDirectory / ("OURS" + std::to_string(records) + ".DBF")).string();
}

void ourAppend(long records) {
  CODE4 code;
  code.safety = false;
  DATA4* data = d4create(&code, ourTable(records).c_str(), fileListFields, nullptr);
  if (data == nullptr) std::abort();
  FIELD4* fields[5];
  for (int n = 0; n < 5; ++n) fields[n] = d4fieldJ(data, n + 1);
  FileRow row;
  for (long i = 0; i < records; ++i) {
    makeRow(i, row);
    d4appendStart(data, 0);
    d4blank(data);
    f4assignLong(fields[0], row.entryType);
    f4assign(fields[1], row.dosName);
    f4assignLong(fields[2], row.size);
    f4assign(fields[3], row.date);
    f4assign(fields[4], row.desc);
    d4append(data);
  }
  d4close(data);
}

uint64_t ourScan(long records) {
  CODE4 code;
  DATA4* data = d4open(&code, ourTable(records).c_str());
  if (data == nullptr) std::abort();
  FIELD4* fields[5];
  for (int n = 0; n < 5; ++n) fields[n] = d4fieldJ(data, n + 1);
  uint64_t sum = 0;
  for (int rc = d4top(data); rc == 0 && d4eof(data) == 0; rc = d4skip(data, 1)) {
    sum += f4long(fields[0]);
    sum += std::strlen(f4str(fields[1]));
    sum += f4long(fields[2]);
    sum += static_cast<unsigned char>(f4str(fields[3])[7]);
    sum += static_cast<unsigned char>(f4str(fields[4])[20]);
  }
  d4close(data);
  return sum;
}

uint64_t ourRandom(long records, const std::vector<long>& numbers) {
  CODE4 code;
  DATA4* data = d4open(&code, ourTable(records).c_str());
  if (data == nullptr) std::abort();
  FIELD4* name = d4fieldJ(data, 2);
  uint64_t sum = 0;
  for (long n : numbers) {
    d4go(data, n);
    sum += static_cast<unsigned char>(f4str(name)[7]);
  }
  d4close(data);
  return sum;
}

// --- shapelib ---------------------------------------------------------------------------

std::string theirTable() { return (workDirectory / "THEIRS.DBF").string(); }

void theirAppend(long records) {
  DBFHandle handle = DBFCreate(theirTable().c_str());
  if (handle == nullptr) std::abort();
  DBFAddField(handle, "ENTRYTYPE", FTInteger, 2, 0);
  DBFAddField(handle, "DOSNAME", FTString, 12, 0);
  DBFAddField(handle, "SIZE", FTInteger, 4, 0);
  DBFAddNativeFieldType(handle, "DATE", 'D', 8, 0);
  DBFAddField(handle, "DESC", FTString, 76, 0);
  FileRow row;
  for (long i = 0; i < records; ++i) {
    makeRow(i, row);
    int record = static_cast<int>(i);
    DBFWriteIntegerAttribute(handle, record, 0, row.entryType);
    DBFWriteStringAttribute(handle, record, 1, row.dosName);
    DBFWriteIntegerAttribute(handle, record, 2, row.size);
    // shapelib 1.5 takes a text given for a D field as a number; write its bytes.
    DBFWriteAttributeDirectly(handle, record, 3, row.date);
    DBFWriteStringAttribute(handle, record, 4, row.desc);
  }
  DBFClose(handle);
}

uint64_t theirScan(const std::string& table) {
  DBFHandle handle = DBFOpen(table.c_str(), "rb");
  if (handle == nullptr) std::abort();
  uint64_t sum = 0;
  int count = DBFGetRecordCount(handle);
  for (int record = 0; record < count; ++record) {
    sum += DBFReadIntegerAttribute(handle, record, 0);
    sum += std::strlen(DBFReadStringAttribute(handle, record, 1));
    sum += DBFReadIntegerAttribute(handle, record, 2);
    sum += static_cast<unsigned char>(DBFReadStringAttribute(handle, record, 3)[7]);
    sum += static_cast<unsigned char>(DBFReadStringAttribute(handle, record, 4)[20]);
  }
  DBFClose(handle);
  return sum;
}

uint64_t theirRandom(const std::string& table, const std::vector<long>& numbers) {
  DBFHandle handle = DBFOpen(table.c_str(), "rb");
  if (handle == nullptr) std::abort();
  uint64_t sum = 0;
  for (long n : numbers)
    sum +=
        static_cast<unsigned char>(DBFReadStringAttribute(handle, static_cast<int>(n - 1), 1)[7]);
  DBFClose(handle);
  return sum;
}

// --- the floors: plain file access ----------------------------------------------------

// The layout of the file-list record, as the engine writes it.
constexpr unsigned headerLength = 32 + 5 * 32 + 1;
constexpr unsigned recordWidth = 1 + 2 + 12 + 4 + 8 + 76;
constexpr unsigned dosNameAt = 1 + 2, sizeAt = dosNameAt + 12, dateAt = sizeAt + 4,
                   descAt = dateAt + 8;

std::string floorTable() { return (workDirectory / "FLOOR.DBF").string(); }

void putRight(char* at, unsigned width, long value) {
  char text[24];
  int n = std::snprintf(text, sizeof text, "%ld", value);
  std::memset(at, ' ', width);
  std::memcpy(at + width - n, text, static_cast<size_t>(n));
}

void putLeft(char* at, unsigned width, const char* text) {
  size_t n = std::min<size_t>(std::strlen(text), width);
  std::memcpy(at, text, n);
  std::memset(at + n, ' ', width - n);
}

void floorAppend(long records) {
  std::FILE* out = std::fopen(floorTable().c_str(), "wb");
  if (out == nullptr) std::abort();
  std::vector<char> header(headerLength, 0);
  std::fwrite(header.data(), 1, header.size(), out);
  FileRow row;
  char record[recordWidth];
  for (long i = 0; i < records; ++i) {
    makeRow(i, row);
    record[0] = ' ';
    putRight(record + 1, 2, row.entryType);
    putLeft(record + dosNameAt, 12, row.dosName);
    putRight(record + sizeAt, 4, row.size);
    std::memcpy(record + dateAt, row.date, 8);
    putLeft(record + descAt, 76, row.desc);
    std::fwrite(record, 1, sizeof record, out);
  }
  std::fputc(0x1A, out);
  std::fclose(out);
}

long fieldNumber(const char* at, unsigned width) {
  char text[16];
  std::memcpy(text, at, width);
  text[width] = '\0';
  return std::atol(text);
}

uint64_t floorScan(const std::string& table) {
  std::FILE* in = std::fopen(table.c_str(), "rb");
  if (in == nullptr) std::abort();
  char record[recordWidth];
  std::fseek(in, headerLength, SEEK_SET);
  uint64_t sum = 0;
  for (long i = 0; i < fullRecords && std::fread(record, 1, sizeof record, in) == sizeof record;
       ++i) {
    sum += fieldNumber(record + 1, 2);
    sum += strnlen(record + dosNameAt, 12);
    sum += fieldNumber(record + sizeAt, 4);
    sum += static_cast<unsigned char>(record[dateAt + 7]);
    sum += static_cast<unsigned char>(record[descAt + 20]);
  }
  std::fclose(in);
  return sum;
}

uint64_t floorRandom(const std::string& table, const std::vector<long>& numbers) {
  int fd = ::open(table.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  char record[recordWidth];
  uint64_t sum = 0;
  for (long n : numbers) {
    off_t at = headerLength + static_cast<off_t>(n - 1) * recordWidth;
    if (::pread(fd, record, sizeof record, at) != static_cast<ssize_t>(sizeof record)) std::abort();
    sum += static_cast<unsigned char>(record[dosNameAt + 7]);
  }
  ::close(fd);
  return sum;
}

uint64_t mappedRandom(const std::string& table, const std::vector<long>& numbers) {
  int fd = ::open(table.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  size_t length = static_cast<size_t>(::lseek(fd, 0, SEEK_END));
  void* map = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) std::abort();
  const char* bytes = static_cast<const char*>(map);
  uint64_t sum = 0;
  for (long n : numbers) {
    size_t at = headerLength + static_cast<size_t>(n - 1) * recordWidth;
    sum += static_cast<unsigned char>(bytes[at + dosNameAt + 7]);
  }
  ::munmap(map, length);
  ::close(fd);
  return sum;
}

// --- rounds ---------------------------------------------------------------------------

constexpr int rounds = 3;

double median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Runs each contender once per round, the order rotated by one each round; answers each
// contender's median time.
std::vector<double> runRounds(const std::vector<std::function<void()>>& contenders) {
  std::vector<std::vector<double>> times(contenders.size());
  for (int round = 0; round < rounds; ++round) {
    for (size_t k = 0; k < contenders.size(); ++k) {
      size_t which = (k + static_cast<size_t>(round)) % contenders.size();
      auto start = Clock::now();
      contenders[which]();
      times[which].push_back(secondsSince(start));
    }
  }
  std::vector<double> medians;
  for (const auto& t : times) medians.push_back(median(t));
  return medians;
}

// --- the benchmarks, registered in the order they run ------------------------------------

void BM_OursSmallTable(benchmark::State& state) {
  for (auto _ : state) {
    ourAppend(smallRecords);
    benchmark::DoNotOptimize(ourScan(smallRecords));
    benchmark::DoNotOptimize(ourRandom(smallRecords, randomRecordNumbers(smallRecords)));
  }
  smallTableRss = peakRssKilobytes();
}

void BM_Append(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<double> t =
        runRounds({[] { ourAppend(fullRecords); }, [] { theirAppend(fullRecords); },
                   [] { floorAppend(fullRecords); }});
    ours.append = t[0];
    theirs.append = t[1];
    floors.append = t[2];
  }
  state.SetItemsProcessed(fullRecords * rounds * 3);
}

void BM_Scan(benchmark::State& state) {
  const std::string table = ourTable(fullRecords);
  for (auto _ : state) {
    std::vector<double> t = runRounds({[&] { ourScanSum = ourScan(fullRecords); },
                                       [&] { theirScanSum = theirScan(table); },
                                       [&] { floorScanSum = floorScan(table); }});
    ours.scan = t[0];
    theirs.scan = t[1];
    floors.scan = t[2];
  }
  state.SetItemsProcessed(fullRecords * rounds * 3);
}

void BM_Random(benchmark::State& state) {
  const std::string table = ourTable(fullRecords);
  std::vector<long> numbers = randomRecordNumbers(fullRecords);
  for (auto _ : state) {
    std::vector<double> t = runRounds({[&] { ourRandomSum = ourRandom(fullRecords, numbers); },
                                       [&] { theirRandomSum = theirRandom(table, numbers); },
                                       [&] { floorRandomSum = floorRandom(table, numbers); },
                                       [&] { mappedRandomSum = mappedRandom(table, numbers); }});
    ours.random = t[0];
    theirs.random = t[1];
    floors.random = t[2];
    floors.randomMapped = t[3];
  }
  state.SetItemsProcessed(randomReads * rounds * 4);
  fullTableRss = peakRssKilobytes();
  fullTableAnonymous = anonymousKilobytes();
}

BENCHMARK(BM_OursSmallTable)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Append)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Random)->Iterations(1)->Unit(benchmark::kMillisecond);

double ratio(double a, double b) { return b > 0 ? a / b : 0; }

}  // namespace

int main(int argc, char** argv) {
  // The engine's default report waits for a key; a benchmark must not stop for one.
  error4setReportFunction(
      [](int number, const std::string&) { std::fprintf(stderr, "engine error %d\n", number); });
  std::error_code error;
  fs::path base = fs::absolute(fs::path(argv[0])).parent_path();
  std::string pattern = (base / "bench-engine-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  workDirectory = pattern;

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(workDirectory, error);

  if (ourScanSum != theirScanSum || ourScanSum != floorScanSum || ourRandomSum != theirRandomSum ||
      ourRandomSum != floorRandomSum || ourRandomSum != mappedRandomSum)
    std::printf(
        "warning: the readers read different values (scan %llu/%llu/%llu, random "
        "%llu/%llu/%llu/%llu)\n",
        static_cast<unsigned long long>(ourScanSum), static_cast<unsigned long long>(theirScanSum),
        static_cast<unsigned long long>(floorScanSum),
        static_cast<unsigned long long>(ourRandomSum),
        static_cast<unsigned long long>(theirRandomSum),
        static_cast<unsigned long long>(floorRandomSum),
        static_cast<unsigned long long>(mappedRandomSum));
  std::printf(
      "medians of %d rounds, seconds: append %.3f / shapelib %.3f / fwrite %.3f; scan %.3f / %.3f "
      "/ "
      "fread %.3f; random %.4f / %.4f / pread %.4f / mmap %.4f\n",
      rounds, ours.append, theirs.append, floors.append, ours.scan, theirs.scan, floors.scan,
      ours.random, theirs.random, floors.random, floors.randomMapped);
  std::printf("peak RSS after the engine's %ld-record table: %ld KiB\n", smallRecords,
              smallTableRss);
  std::printf(
      "peak RSS after the engine's %ld-record table: %ld KiB (the mapped table's pages count "
      "here), anonymous memory %ld KiB\n",
      fullRecords, fullTableRss, fullTableAnonymous);
  std::printf("append ratio %.3f\n", ratio(ours.append, theirs.append));
  std::printf("scan ratio %.3f\n", ratio(ours.scan, theirs.scan));
  std::printf("random ratio %.3f\n", ratio(ours.random, theirs.random));
  std::printf("append floor-ratio %.3f\n", ratio(ours.append, floors.append));
  std::printf("scan floor-ratio %.3f\n", ratio(ours.scan, floors.scan));
  std::printf("random floor-ratio %.3f\n", ratio(ours.random, floors.random));
  std::printf("random mmap-ratio %.3f\n", ratio(ours.random, floors.randomMapped));
  return 0;
}
