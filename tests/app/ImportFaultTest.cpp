// Crash and fault tests of the import: the import runs as a child process (app_fault_child)
// whose file-changing calls are counted by a fault injector; for every call point n of a
// small packet's import, once with the n-th call failing and once with the process killed
// there, the state left must be one the next start can live with: the systems table reads
// with the old record or the new one, the packet is there unless the new record is, no
// table is empty, the next start leaves no work file, and an import of a remaining packet
// completes. A first import and a later one are each tried at every point.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ControlFiles.h"
#include "app/PacketImporter.h"
#include "support/Database.h"
#include "support/TextError.h"
#include "tests/app/AppTestDirectory.h"
#include "tests/app/PacketBuilder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// How a child run ended: its exit status, or the signal that ended it (-1 when none did).
struct Ending {
  int status = -1;
  int signal = -1;
};

Ending runChild(const std::string& what, const fs::path& directory,
                const std::vector<std::string>& settings) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) {
    if (std::string(*variable).rfind("TOV_FAULT_", 0) != 0) environment.emplace_back(*variable);
  }
  environment.insert(environment.end(), settings.begin(), settings.end());
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string program = TOV_FAULT_CHILD;
  std::string mode = what;
  std::string where = directory.string();
  char* argv[] = {program.data(), mode.data(), where.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's messages would fill the test's output, once per call point.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  Ending ending;
  if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data()) != 0)
    return ending;
  posix_spawn_file_actions_destroy(&actions);
  int waited = 0;
  if (::waitpid(child, &waited, 0) != child) return ending;
  if (WIFEXITED(waited)) ending.status = WEXITSTATUS(waited);
  if (WIFSIGNALED(waited)) ending.signal = WTERMSIG(waited);
  return ending;
}

// A small packet: every entry type, a few records each.
PacketBuilder packet(std::uint16_t number, int lines) {
  PacketBuilder builder;
  builder.packetNumber(number).rates(28800, 45, 2000000);
  builder.areaNames({{"Utilities", "UTIL", "ZIP", 'Y', 'N', 'Y'}});
  builder.diskNames({{"DISK1", 'D', 'Y', 'N'}});
  builder.areaDirectories("UTIL", {{"DISK1", "\\UTIL", "Tools", "UTILDOS3"}});
  std::vector<PacketBuilder::FileLine> fileLines;
  for (int i = 0; i < lines; ++i) {
    PacketBuilder::FileLine line;
    line.dosName = "F" + std::to_string(i) + ".ZIP";
    line.size = "  12";
    line.desc = "file " + std::to_string(i);
    fileLines.push_back(line);
  }
  builder.fileList("UTILDOS3", fileLines);
  return builder;
}

struct Scenario {
  const char* name;
  bool earlierImport;  // packet 1 imported before; packet 2 (with more lines) is the new one
};

class ImportFaultTest : public AppTestDirectory, public ::testing::WithParamInterface<Scenario> {
 protected:
  void SetUp() override {
    AppTestDirectory::SetUp();
    templateDirectory = scratch / "template";
    fs::create_directory(templateDirectory);
    const Scenario scenario = GetParam();
    if (scenario.earlierImport) {
      packet(1, oldLines).write((templateDirectory / "NET.TOV").string());
      ASSERT_EQ(runChild("import", templateDirectory, {}).status, 0);
      ASSERT_FALSE(fs::exists(templateDirectory / "NET.TOV"));
      packet(2, newLines).write((templateDirectory / "NET.TOV").string());
    } else {
      ASSERT_EQ(runChild("start", templateDirectory, {}).status, 0);
      packet(1, newLines).write((templateDirectory / "NET.TOV").string());
    }
  }

  fs::path freshCopy() {
    const fs::path work = scratch / "work";
    fs::remove_all(work);
    fs::copy(templateDirectory, work, fs::copy_options::recursive);
    return work;
  }

  long countCallPoints() {
    const fs::path work = freshCopy();
    const fs::path report = scratch / "calls";
    EXPECT_EQ(
        runChild("import", work, {"TOV_FAULT_MODE=count", "TOV_FAULT_REPORT=" + report.string()})
            .status,
        0);
    std::ifstream in(report);
    long calls = 0;
    in >> calls;
    return calls;
  }

  // The packet number of NET's record, "" without one; the table must read.
  static std::string storedNumber(const fs::path& work) {
    Database table((work / SYSTEM_TABLE_NAME).string(), Database::defaultSettings());
    table.open();
    std::string number;
    if (!table.find("SYSTEM", "NET", false))
      table.field("PKNUM").getText(number, DataField::STRIP_BOTH);
    table.close();
    return number;
  }

  static void expectOnlyWholeTables(const fs::path& work) {
    for (const auto& entry : fs::recursive_directory_iterator(work)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".DBF") continue;
      EXPECT_GT(entry.file_size(), 32u) << entry.path();
      Database table(entry.path().string(), Database::defaultSettings());
      EXPECT_NO_THROW(table.open()) << entry.path();
      Database::defaultSettings()->errorCode = 0;
      table.close();
    }
  }

  static std::vector<std::string> workFilesLeft(const fs::path& work) {
    std::vector<std::string> left;
    if (fs::exists(work / "TOV.$$$")) left.push_back("TOV.$$$");
    for (const auto& entry : fs::directory_iterator(work / "TOV.CTL")) {
      const std::string name = entry.path().filename().string();
      if (name == "_TMPSYS.DBF" || name.rfind("._TMPSYS.DBF.copy-", 0) == 0) left.push_back(name);
    }
    return left;
  }

  // Runs the import with the fault at call n and checks what it left; true when it held.
  bool survives(const char* mode, long n) {
    const Scenario scenario = GetParam();
    const std::string oldNumber = scenario.earlierImport ? "1" : "";
    const std::string newNumber = scenario.earlierImport ? "2" : "1";
    const fs::path work = freshCopy();
    const Ending ending =
        runChild("import", work,
                 {std::string("TOV_FAULT_MODE=") + mode, "TOV_FAULT_AT=" + std::to_string(n)});
    if (std::string(mode) == "kill") {
      EXPECT_EQ(ending.signal, SIGKILL);
    } else {
      EXPECT_TRUE(ending.status == 0 || ending.status == 1)
          << "an ending the program reports, no crash";
    }

    const std::string number = storedNumber(work);
    EXPECT_TRUE(number == oldNumber || number == newNumber) << "packet number " << number;
    const bool packetLeft = fs::exists(work / "NET.TOV");
    if (number != newNumber) {
      EXPECT_TRUE(packetLeft) << "the packet stays until the new record is in place";
    }
    expectOnlyWholeTables(work);

    EXPECT_EQ(runChild("start", work, {}).status, 0) << "the next start";
    EXPECT_EQ(workFilesLeft(work), std::vector<std::string>{}) << "after the next start";

    if (packetLeft) {
      EXPECT_EQ(runChild("import", work, {}).status, 0) << "the import of the packet left";
      if (number == newNumber) {
        // Cut off after the new record was in place: the packet is seen as imported.
        EXPECT_NE(readFile((work / "ERROR.LOG").string()).find(PACKET_OUT_OF_SEQUENCE),
                  std::string::npos);
      } else {
        EXPECT_FALSE(fs::exists(work / "NET.TOV")) << "the re-import completed";
      }
    }
    EXPECT_EQ(storedNumber(work), newNumber);
    EXPECT_EQ(recordCount((work / "NET/DIRFILES/3/UTILDOS3.DBF").string()), newLines);
    Database::defaultSettings()->errorCode = 0;
    return !::testing::Test::HasFailure();
  }

  static constexpr int oldLines = 2;
  static constexpr int newLines = 4;
  // Every call point is tried within seconds where the syncs cost nothing.
  const tov::test::ScratchDirectory copies{
      "tov-fault", tov::test::ScratchDirectory::memoryFileSystemOr(directory)};
  const fs::path scratch{copies.path()};
  fs::path templateDirectory;
};

TEST_P(ImportFaultTest, EveryCallPointFailedOrKilledLeavesAStateTheNextStartCanUse) {
  const long calls = countCallPoints();
  ASSERT_GT(calls, 20) << "the injector sees the import's calls";
  for (const char* mode : {"fail", "kill"}) {
    long held = 0;
    for (long n = 1; n <= calls; ++n) {
      SCOPED_TRACE(std::string(mode) + " at call " + std::to_string(n) + " of " +
                   std::to_string(calls));
      if (!survives(mode, n)) break;
      ++held;
    }
    std::printf("%s (%s): %ld call points tried, %ld held\n", GetParam().name, mode, calls, held);
  }
}

INSTANTIATE_TEST_SUITE_P(Imports, ImportFaultTest,
                         ::testing::Values(Scenario{"first import", false},
                                           Scenario{"later import", true}),
                         [](const auto& info) {
                           return info.param.earlierImport ? "Later" : "First";
                         });

}  // namespace
