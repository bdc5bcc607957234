// The resource file the program cannot do without: the windows it requires are checked
// before anything starts, a damaged p_tov.dat in the current directory gives way to a good
// one further along the search path, the control window requires its status line, and the
// real program ends with one line on standard error and exit status 1 when no usable file
// exists, leaving the directory as it was.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/ControlWindow.h"
#include "kit/RequiredResources.h"
#include "support/TextError.h"
#include "tests/app/ProgramFixture.h"
#include "tests/common/ScratchDirectory.h"

namespace fs = std::filesystem;

namespace {

const fs::path builtResources = fs::path(TOV_RESOURCE_DIR) / "p_tov.dat";

std::vector<std::uint8_t> builtImage() { return tov::test::readBytes(builtResources); }

void writeImage(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  tov::test::writeBytes(path, bytes);
}

// The built file with one window replaced by an empty one, or taken out.
void writeAltered(const fs::path& path, const std::string& window, bool keepEmpty) {
  UI_STORAGE storage(builtResources.string());
  ASSERT_TRUE(storage.IsValid());
  storage.Remove(window);
  if (keepEmpty) {
    UIW_WINDOW empty(0, 0, 40, 10);
    UI_STORAGE_OBJECT object;
    object.Store(empty.searchID);
    empty.Store(window.c_str(), &storage, &object, nullptr, nullptr);
    storage.Put(window, object);
  }
  ASSERT_TRUE(storage.Save(path.string()));
}

class ResourceFileTest : public ProgramFixture {};

TEST_F(ResourceFileTest, RequiredWindowsAreCheckedAlongTheSearchPath) {
  // The build's file, found through ZINC_PATH, holds them.
  EXPECT_EQ(checkRequiredStoredObjects(), "");
  // Damaged here: passed over for the good one.
  std::vector<std::uint8_t> damaged = builtImage();
  damaged[damaged.size() / 3] ^= 0x10;
  writeImage("p_tov.dat", damaged);
  EXPECT_EQ(checkRequiredStoredObjects(), "");
  // A usable file here that lacks a required window is the file the program would use.
  writeAltered("p_tov.dat", "EXIT_APPLICATION", false);
  std::string problem = checkRequiredStoredObjects();
  EXPECT_EQ(problem, (fs::current_path() / "p_tov.dat").string() +
                         " has no EXIT_APPLICATION, which the program needs");
  // Nothing usable anywhere.
  writeImage("p_tov.dat", std::vector<std::uint8_t>(damaged.begin(), damaged.begin() + 100));
  ::setenv("ZINC_PATH", directory.c_str(), 1);
  problem = checkRequiredStoredObjects();
  EXPECT_EQ(problem.rfind("no usable p_tov.dat was found; searched " + fs::current_path().string() +
                              " (p_tov.dat refused: its length does not match",
                          0),
            0u)
      << problem;
  EXPECT_EQ(problem.find('\n'), std::string::npos);
}

TEST_F(ResourceFileTest, DamagedFileHereGivesWayToTheGoodOne) {
  std::vector<std::uint8_t> damaged = builtImage();
  damaged.resize(100);
  writeImage("p_tov.dat", damaged);
  then([&] {
    ASSERT_EQ(titles(), std::vector<std::string>{"TOV Initialization"});
    EXPECT_TRUE(screenShows("TOV v1.0 - Offline File Requests"));
    pressKey(KEY_ESCAPE);
  });
  then([&] { EXPECT_TRUE(screenShows("Exit TOV")); });
  app->Main();
}

TEST_F(ResourceFileTest, ControlWindowRequiresItsStatusLine) {
  writeAltered("p_tov.dat", "TOV_CONTROL", true);
  try {
    ControlWindow window;
    ADD_FAILURE() << "a control window without its status line was built";
  } catch (const TextError& error) {
    EXPECT_STREQ(error.text, "p_tov.dat~TOV_CONTROL has no COPYRIGHT_STRING.");
  }
}

// The real program, copied into a directory of its own so that no p_tov.dat lies beside it,
// started in an empty directory with nothing on ZINC_PATH or PATH.
class ProgramWithoutResourcesTest : public AppTestDirectory {
 protected:
  void SetUp() override {
    AppTestDirectory::SetUp();
    fs::path built = fs::path(TOV_RESOURCE_DIR) / "tov";
    if (!fs::exists(built)) GTEST_SKIP() << built << " is not built";
    fs::create_directories(directory / "bin");
    fs::create_directories(directory / "work");
    fs::create_directories(directory / "empty");
    fs::copy_file(built, directory / "bin" / "tov");
  }
  // The exit status, and standard error in `error`.
  int runProgram(std::string* error) {
    std::string command = "cd '" + (directory / "work").string() + "' && env -i PATH='" +
                          (directory / "empty").string() + "' TERM=xterm '" +
                          (directory / "bin" / "tov").string() + "' /t </dev/null >/dev/null 2>'" +
                          (directory / "stderr.txt").string() + "'";
    int status = std::system(command.c_str());
    *error = readFile((directory / "stderr.txt").string());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool workIsEmpty(const std::vector<std::string>& except = {}) {
    for (const auto& entry : fs::directory_iterator(directory / "work")) {
      std::string name = entry.path().filename().string();
      if (std::find(except.begin(), except.end(), name) == except.end()) return false;
    }
    return true;
  }
};

TEST_F(ProgramWithoutResourcesTest, SaysWhereItSearchedAndEndsWithStatusOne) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& work)> prepare;
    std::string expected;
  };
  const fs::path work = directory / "work";
  const std::vector<Case> cases = {
      {"missing", [](const fs::path&) {},
       "tov: no usable p_tov.dat was found; searched " + work.string() + ", " +
           (directory / "bin").string() + ", " + (directory / "empty").string() + "\n"},
      {"cut short",
       [](const fs::path& here) {
         std::vector<std::uint8_t> image = builtImage();
         image.resize(image.size() / 2);
         writeImage(here / "P_TOV.DAT", image);
       },
       "tov: no usable p_tov.dat was found; searched " + work.string() +
           " (P_TOV.DAT refused: its length does not match (cut short or extended)), " +
           (directory / "bin").string() + ", " + (directory / "empty").string() + "\n"},
      {"no exit window",
       [](const fs::path& here) { writeAltered(here / "p_tov.dat", "EXIT_APPLICATION", false); },
       "tov: " + (work / "p_tov.dat").string() +
           " has no EXIT_APPLICATION, which the program needs\n"},
      {"no control window",
       [](const fs::path& here) { writeAltered(here / "p_tov.dat", "TOV_CONTROL", false); },
       "tov: " + (work / "p_tov.dat").string() + " has no TOV_CONTROL, which the program needs\n"},
  };
  for (const Case& c : cases) {
    for (const auto& entry : fs::directory_iterator(work)) fs::remove_all(entry.path());
    c.prepare(work);
    std::vector<std::string> before;
    for (const auto& entry : fs::directory_iterator(work))
      before.push_back(entry.path().filename().string());
    std::string error;
    EXPECT_EQ(runProgram(&error), 1) << c.what;
    EXPECT_EQ(error, c.expected) << c.what;
    EXPECT_TRUE(workIsEmpty(before)) << c.what << ": the program made files";
  }
}

}  // namespace
