// The kit's data files iso.dat and i18n.dat: their frame and the damage it catches, their
// lookup along the kit's search path, and the built-in defaults with one line on standard
// error when a file is missing or damaged.
#include "kit/KitDataFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "kit/KitLanguage.h"
#include "kit/display/CodePageMap.h"
#include "tests/common/EnvironmentVariables.h"
#include "tests/common/ScratchDirectory.h"

using tov::test::CurrentDirectory;
using tov::test::EnvironmentVariables;
using tov::test::KitSearchVariables;
using tov::test::readBytes;
using tov::test::ScratchDirectory;
using tov::test::writeBytes;
namespace fs = std::filesystem;

namespace {

// A code page that differs from the built-in one in one byte, so that its use shows.
CodePageMap markedMap() {
  CodePageMap map = CodePageMap::BuiltIn();
  map.set('A', 0x263A, 'A');
  return map;
}

std::vector<std::uint8_t> isoImage(const CodePageMap& map) {
  return kitDataFile::Wrap(CodePageMap::kKind, CodePageMap::kVersion, map.Payload());
}

std::vector<std::uint8_t> i18nImage(const std::vector<KitLanguage>& languages) {
  return kitDataFile::Wrap(KitLanguage::kKind, KitLanguage::kVersion,
                           KitLanguage::Payload(languages));
}

// Starts from the whole of English and replaces the code and one text, so the title alone tells
// which file was read. An empty code is let through, which the test of malformed payloads relies
// on.
KitLanguage marked(const std::string& code, const std::string& title) {
  KitLanguage language = KitLanguage::English();
  language.code = code;
  language.Set(KitLanguage::ERROR_TITLE, title);
  return language;
}

// Each test starts in an empty current directory, with nothing on ZINC_PATH or PATH and the
// built-in code page and language in use.
class KitDataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("ZINC_PATH");
    setenv("PATH", "", 1);
    unsetenv("ZINC_LANG");
  }
  // The map and the language in use are static state that outlives a test, so both go back to the
  // defaults for the next test in the same process.
  void TearDown() override {
    CodePageMap::Use(CodePageMap::BuiltIn());
    KitLanguage::Use(KitLanguage::English());
  }
  static bool markedMapInUse() { return CodePageMap::Current().unicode('A') == 0x263A; }

  KitSearchVariables restore;
  ScratchDirectory work;
  // Declared after work because it is built from work's path. Destruction runs in reverse, so this
  // member goes before the scratch directory, and restore goes last.
  CurrentDirectory inside{work.path()};
};

TEST_F(KitDataFileTest, FrameRoundTripsItsPayload) {
  std::vector<std::uint8_t> payload{1, 2, 3, 0, 255};
  std::vector<std::uint8_t> image = kitDataFile::Wrap("ISO", 1, payload);
  std::vector<std::uint8_t> back;
  std::string problem;
  ASSERT_TRUE(kitDataFile::Unwrap(image, "ISO", 1, &back, &problem)) << problem;
  EXPECT_EQ(back, payload);
  // The length 8 is passed because the kind is padded with zero bytes, at which a plain C string
  // would end: "TOV", "ISO", then two zeros.
  EXPECT_EQ(std::string(image.begin(), image.begin() + 8), std::string("TOVISO\0\0", 8));
  std::vector<std::uint8_t> empty = kitDataFile::Wrap("I18N", 1, {});
  // back still holds the five bytes of the first round, so finding it empty afterwards shows that
  // Unwrap replaces its output rather than adding to it.
  ASSERT_TRUE(kitDataFile::Unwrap(empty, "I18N", 1, &back, &problem));
  EXPECT_TRUE(back.empty());
}

TEST_F(KitDataFileTest, DamagedFramesAreRefusedWithTheirProblem) {
  const std::vector<std::uint8_t> good =
      kitDataFile::Wrap("ISO", 1, std::vector<std::uint8_t>(40, 7));
  struct Case {
    const char* what;
    std::vector<std::uint8_t> image;
    const char* problem;
  };
  // Changes one byte and leaves the rest of the frame as it was, so the stored checksum and the
  // content no longer agree.
  auto changed = [&](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> image = good;
    image[at] = value;
    return image;
  };
  std::vector<std::uint8_t> cut(good.begin(), good.end() - 1);
  std::vector<std::uint8_t> longer = good;
  longer.push_back(0);
  // The cases fix the order of the checks: kind, length, checksum, version. Byte 8 holds the
  // version, yet changing it from 1 to 2 reports the checksum, which covers that byte and is
  // compared first. A version 2 frame with a right checksum gets as far as the version message.
  const Case cases[] = {
      {"empty", {}, "not an ISO data file"},
      {"other kind", kitDataFile::Wrap("I18N", 1, {}), "not an ISO data file"},
      {"cut short", cut, "its length does not match"},
      {"longer", longer, "its length does not match"},
      {"payload byte", changed(20, 8), "its checksum does not match"},
      {"checksum byte", changed(good.size() - 1, good.back() ^ 1), "its checksum does not match"},
      {"version byte unchecked", changed(8, 2), "its checksum does not match"},
      {"later version", kitDataFile::Wrap("ISO", 2, {}),
       "format version 2, this program reads version 1"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> payload;
    std::string problem;
    EXPECT_FALSE(kitDataFile::Unwrap(c.image, "ISO", 1, &payload, &problem)) << c.what;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
  }
}

TEST_F(KitDataFileTest, BothFilesAreFoundAlongTheKitsSearchPath) {
  // elsewhere stays empty and comes first in both variables, so the search has to go on past an
  // entry without the file. ZINC_PATH is joined with ':' and PATH with ';', which covers both
  // separators.
  ScratchDirectory zinc, path, elsewhere;
  const std::vector<KitLanguage> languages{KitLanguage::English(), marked("xx", "Found")};
  struct Case {
    const char* where;
    fs::path directory;
  };
  const Case cases[] = {
      {"current directory", work.path()}, {"ZINC_PATH", zinc.path()}, {"PATH", path.path()}};
  setenv("ZINC_PATH", (elsewhere.path() + ":" + zinc.path()).c_str(), 1);
  setenv("PATH", (elsewhere.path() + ";" + path.path()).c_str(), 1);
  // Picks the second language in the file; without it the choice would fall on English, whose
  // title is "Error".
  setenv("ZINC_LANG", "xx", 1);
  for (const Case& c : cases) {
    writeBytes(c.directory / "ISO.DAT", isoImage(markedMap()));  // any case, as on DOS
    writeBytes(c.directory / "i18n.dat", i18nImage(languages));
    EXPECT_TRUE(CodePageMap::Load()) << c.where;
    EXPECT_TRUE(markedMapInUse()) << c.where;
    EXPECT_TRUE(KitLanguage::Load()) << c.where;
    EXPECT_EQ(KitLanguage::Current().Get(KitLanguage::ERROR_TITLE), "Found") << c.where;
    // Taken away before the next round, or the current directory's copy would be found first and
    // the later places would go untested.
    fs::remove(c.directory / "ISO.DAT");
    fs::remove(c.directory / "i18n.dat");
    CodePageMap::Use(CodePageMap::BuiltIn());
    KitLanguage::Use(KitLanguage::English());
  }
}

TEST_F(KitDataFileTest, TheProgramsDirectoryComesAfterTheCurrentOne) {
  // A name of this test's own: other tests run beside this one from the same directory.
  fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
  std::string suffix = std::to_string(getpid()) + ".dat";
  std::string isoName = "iso_test_" + suffix, i18nName = "i18n_test_" + suffix;
  writeBytes(program / isoName, isoImage(markedMap()));
  // Coded en because ZINC_LANG is unset here, and English is then the choice.
  writeBytes(program / i18nName, i18nImage({marked("en", "Beside the program")}));
  // The outcome is stored rather than checked here, so that the files in the program's directory
  // are removed before the checks report.
  bool isoBeside = CodePageMap::Load(isoName) && markedMapInUse();
  bool i18nBeside = KitLanguage::Load(i18nName) &&
                    KitLanguage::Current().Get(KitLanguage::ERROR_TITLE) == "Beside the program";
  // The same name now exists in both directories, so reading "Here" shows that the current one is
  // searched first.
  writeBytes(work / i18nName, i18nImage({marked("en", "Here")}));
  KitLanguage::Load(i18nName);
  std::string here = KitLanguage::Current().Get(KitLanguage::ERROR_TITLE);
  fs::remove(program / isoName);
  fs::remove(program / i18nName);
  EXPECT_TRUE(isoBeside);
  EXPECT_TRUE(i18nBeside);
  EXPECT_EQ(here, "Here");
}

TEST_F(KitDataFileTest, MissingFilesLeaveTheDefaultsWithOneLineEach) {
  // Something other than the defaults is put in use first, so the test can tell a return to the
  // defaults from leaving things as they were.
  CodePageMap::Use(markedMap());
  KitLanguage::Use(marked("xx", "Before"));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(CodePageMap::Load());
  EXPECT_FALSE(KitLanguage::Load());
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "iso.dat: not found along the kit's search path; the built-in code page 437 is used.\n"
            "i18n.dat: not found along the kit's search path; the kit's texts are English.\n");
  EXPECT_EQ(CodePageMap::Current(), CodePageMap::BuiltIn());
  EXPECT_EQ(KitLanguage::Current().Get(KitLanguage::ERROR_TITLE), "Error");
}

TEST_F(KitDataFileTest, DamagedFilesLeaveTheDefaultsWithOneLineNamingTheFile) {
  std::vector<std::uint8_t> iso = isoImage(markedMap());
  // Flipping one bit leaves the length right, so the checksum is what fails. The other file loses
  // three bytes and is refused for its length.
  iso[100] ^= 0x40;
  writeBytes(work / "iso.dat", iso);
  std::vector<std::uint8_t> i18n = i18nImage({marked("en", "Damaged")});
  i18n.erase(i18n.end() - 3, i18n.end());
  writeBytes(work / "i18n.dat", i18n);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(CodePageMap::Load());
  EXPECT_FALSE(KitLanguage::Load());
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "iso.dat: damaged (its checksum does not match); the built-in code page 437 is used.\n"
            "i18n.dat: damaged (its length does not match); the kit's texts are English.\n");
  EXPECT_EQ(CodePageMap::Current(), CodePageMap::BuiltIn());
  EXPECT_EQ(KitLanguage::Current().Get(KitLanguage::ERROR_TITLE), "Error");
}

// As the kit's storage does, a refused file is passed over for the next one on the path.
TEST_F(KitDataFileTest, ADamagedFileIsPassedOverForTheNextOnThePath) {
  ScratchDirectory zinc;
  // Named twice on the path, the directory's file is still tried, and named, once.
  setenv("ZINC_PATH", (zinc.path() + ":" + zinc.path()).c_str(), 1);
  // Made from the built-in map and not the marked one, so that markedMapInUse can become true
  // through the second file alone.
  std::vector<std::uint8_t> damaged = isoImage(CodePageMap::BuiltIn());
  damaged[20] ^= 1;
  writeBytes(work / "iso.dat", damaged);
  writeBytes(zinc / "iso.dat", isoImage(markedMap()));
  // The frame is intact, so this copy is refused when its languages are read and not by Unwrap;
  // both kinds of damage lead on to the next file.
  writeBytes(work / "i18n.dat", kitDataFile::Wrap("I18N", 1, {1, 0}));  // one language, cut off
  writeBytes(zinc / "i18n.dat", i18nImage({marked("en", "Next on the path")}));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(CodePageMap::Load());
  EXPECT_TRUE(KitLanguage::Load());
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(markedMapInUse());
  EXPECT_EQ(KitLanguage::Current().Get(KitLanguage::ERROR_TITLE), "Next on the path");
  std::string zincIso = zinc / "iso.dat", zincI18n = zinc / "i18n.dat";
  EXPECT_EQ(said, "iso.dat: damaged (its checksum does not match); " + zincIso +
                      " is used instead.\n"
                      "i18n.dat: damaged (its languages do not fill it); " +
                      zincI18n + " is used instead.\n");
  // With every copy damaged each is named, on one line, and the defaults are used.
  writeBytes(zinc / "iso.dat", damaged);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(CodePageMap::Load());
  said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "iso.dat: damaged (its checksum does not match); " + zincIso +
                ": damaged (its checksum does not match); the built-in code page 437 is used.\n");
  // The first Load had put the marked map in use, so this also shows that a failed Load replaces
  // it.
  EXPECT_EQ(CodePageMap::Current(), CodePageMap::BuiltIn());
}

TEST_F(KitDataFileTest, WellFramedButMalformedPayloadsAreDamage) {
  struct Case {
    const char* file;
    std::vector<std::uint8_t> image;
    const char* line;
  };
  std::vector<std::uint8_t> badEntry = CodePageMap::BuiltIn().Payload();
  badEntry[5 * 0x41 + 2] = 0x11;  // U+11xx41 is beyond Unicode
  std::vector<std::uint8_t> badStandIn = CodePageMap::BuiltIn().Payload();
  badStandIn[5 * 0x41 + 4] = 0x07;
  std::vector<std::uint8_t> languages = KitLanguage::Payload({KitLanguage::English()});
  std::vector<std::uint8_t> extra = languages;
  extra.push_back(0);
  std::vector<std::uint8_t> noCode = KitLanguage::Payload({marked("", "x")});
  // Each payload gets a new frame with a matching checksum, so the refusal comes from reading the
  // payload. 255 * 5 is 1275 bytes, one entry short of 1280. For the languages, a byte too few and
  // a byte too many give the same message.
  const Case cases[] = {
      {"iso.dat", kitDataFile::Wrap("ISO", 1, std::vector<std::uint8_t>(255 * 5)),
       "iso.dat: damaged (it does not hold 256 entries)"},
      {"iso.dat", kitDataFile::Wrap("ISO", 1, badEntry),
       "iso.dat: damaged (the entry of byte 65 is no character)"},
      {"iso.dat", kitDataFile::Wrap("ISO", 1, badStandIn),
       "iso.dat: damaged (the entry of byte 65 is no character)"},
      {"i18n.dat", kitDataFile::Wrap("I18N", 1, {languages.begin(), languages.end() - 1}),
       "i18n.dat: damaged (its languages do not fill it)"},
      {"i18n.dat", kitDataFile::Wrap("I18N", 1, extra),
       "i18n.dat: damaged (its languages do not fill it)"},
      {"i18n.dat", kitDataFile::Wrap("I18N", 1, noCode),
       "i18n.dat: damaged (a language without a code)"},
  };
  for (const Case& c : cases) {
    writeBytes(work / c.file, c.image);
    testing::internal::CaptureStderr();
    bool used = std::string(c.file) == "iso.dat" ? CodePageMap::Load() : KitLanguage::Load();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(used) << c.line;
    // Cuts at the first ';', before the part about what is used instead, which other tests check.
    EXPECT_EQ(said.substr(0, said.find(';')), c.line);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    fs::remove(work / c.file);
  }
}

TEST_F(KitDataFileTest, TheBuiltFilesAreReadWithoutAWord) {
  setenv("ZINC_PATH", TOV_RESOURCE_DIR, 1);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(CodePageMap::Load());
  EXPECT_TRUE(KitLanguage::Load());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The shipped source is today's code page 437, so the built-in defaults are the same map.
  EXPECT_EQ(CodePageMap::Current(), CodePageMap::BuiltIn());
  // Compares whole files, so the frame of the built file has to agree as well, not just the map it
  // yields.
  EXPECT_EQ(readBytes(fs::path(TOV_RESOURCE_DIR) / "iso.dat"), isoImage(CodePageMap::BuiltIn()));
}

}  // namespace
