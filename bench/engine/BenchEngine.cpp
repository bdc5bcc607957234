// Benchmark: the engine against shapelib's dBASE reader and writer (an independent peer)
// on the program's largest table, the file list (ENTRYTYPE N 2, DOSNAME C 12, SIZE N 4,
// DATE D 8, DESC C 76), one million records: append them all, read every field of every
// record in order, and read 100,000 records at random with one field each.
//
// Each workload runs once per engine in the same process; the last three lines printed
// are "append ratio R", "scan ratio R" and "random ratio R", R being the engine's time
// divided by shapelib's. Peak RSS is printed after a small table and after the full one
// to show that memory does not grow with the table. The files go in a directory beside
// the executable (the build's disk, since /tmp may be a memory file system).
#include <benchmark/benchmark.h>
#include <shapefil.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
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
    double append = 0, scan = 0, random = 0;
};
Timings ours, theirs;
long smallTableRss = 0, fullTableRss = 0;   // peak RSS in KiB after the engine's tables
uint64_t ourScanSum = 0, theirScanSum = 0, ourRandomSum = 0, theirRandomSum = 0;

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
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

uint64_t theirScan() {
    DBFHandle handle = DBFOpen(theirTable().c_str(), "rb");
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

uint64_t theirRandom(const std::vector<long>& numbers) {
    DBFHandle handle = DBFOpen(theirTable().c_str(), "rb");
    if (handle == nullptr) std::abort();
    uint64_t sum = 0;
    for (long n : numbers)
        sum += static_cast<unsigned char>(DBFReadStringAttribute(handle, static_cast<int>(n - 1), 1)[7]);
    DBFClose(handle);
    return sum;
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

void BM_OursAppend(benchmark::State& state) {
    for (auto _ : state) {
        auto start = Clock::now();
        ourAppend(fullRecords);
        ours.append = secondsSince(start);
    }
    state.SetItemsProcessed(fullRecords);
}

void BM_OursScan(benchmark::State& state) {
    for (auto _ : state) {
        auto start = Clock::now();
        ourScanSum = ourScan(fullRecords);
        ours.scan = secondsSince(start);
    }
    state.SetItemsProcessed(fullRecords);
}

void BM_OursRandom(benchmark::State& state) {
    std::vector<long> numbers = randomRecordNumbers(fullRecords);
    for (auto _ : state) {
        auto start = Clock::now();
        ourRandomSum = ourRandom(fullRecords, numbers);
        ours.random = secondsSince(start);
    }
    state.SetItemsProcessed(randomReads);
    fullTableRss = peakRssKilobytes();
}

void BM_ShapelibAppend(benchmark::State& state) {
    for (auto _ : state) {
        auto start = Clock::now();
        theirAppend(fullRecords);
        theirs.append = secondsSince(start);
    }
    state.SetItemsProcessed(fullRecords);
}

void BM_ShapelibScan(benchmark::State& state) {
    for (auto _ : state) {
        auto start = Clock::now();
        theirScanSum = theirScan();
        theirs.scan = secondsSince(start);
    }
    state.SetItemsProcessed(fullRecords);
}

void BM_ShapelibRandom(benchmark::State& state) {
    std::vector<long> numbers = randomRecordNumbers(fullRecords);
    for (auto _ : state) {
        auto start = Clock::now();
        theirRandomSum = theirRandom(numbers);
        theirs.random = secondsSince(start);
    }
    state.SetItemsProcessed(randomReads);
}

BENCHMARK(BM_OursSmallTable)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursAppend)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursScan)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursRandom)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShapelibAppend)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShapelibScan)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShapelibRandom)->Iterations(1)->Unit(benchmark::kMillisecond);

double ratio(double a, double b) { return b > 0 ? a / b : 0; }

}  // namespace

int main(int argc, char** argv) {
    // The engine's default report waits for a key; a benchmark must not stop for one.
    error4setReportFunction([](int number, const std::string&) {
        std::fprintf(stderr, "engine error %d\n", number);
    });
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

    if (ourScanSum != theirScanSum || ourRandomSum != theirRandomSum)
        std::printf("warning: the engines read different values (scan %llu/%llu, random %llu/%llu)\n",
                    static_cast<unsigned long long>(ourScanSum),
                    static_cast<unsigned long long>(theirScanSum),
                    static_cast<unsigned long long>(ourRandomSum),
                    static_cast<unsigned long long>(theirRandomSum));
    std::printf("peak RSS after the engine's %ld-record table: %ld KiB\n", smallRecords,
                smallTableRss);
    std::printf("peak RSS after the engine's %ld-record table: %ld KiB\n", fullRecords,
                fullTableRss);
    std::printf("append ratio %.3f\n", ratio(ours.append, theirs.append));
    std::printf("scan ratio %.3f\n", ratio(ours.scan, theirs.scan));
    std::printf("random ratio %.3f\n", ratio(ours.random, theirs.random));
    return 0;
}
