// The index file: its signature, rewrites in place (so a read-only directory never fails a
// close), writes cut off at any point, FoxPro's own index beside a table, the first format,
// and the one rule for a missing memo or index file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <sstream>

#include "tests/engine/EngineFixture.h"
#include "tests/engine/IndexFileBytes.h"
#include "tests/engine/Unprivileged.h"

namespace {

class IndexFile : public EngineTest {
 protected:
  // T.DBF (NAME C 6, NOTES M) with the tag BYNAME, holding the names, closed.
  void tagged(const std::vector<std::string>& names) {
    DATA4* data = create("T.DBF", {{"NAME", 'C', 6, 0}, {"NOTES", 'M', 10, 0}},
                         {{"BYNAME", "NAME", nullptr, 0, 0}});
    ASSERT_NE(data, nullptr);
    for (const std::string& name : names) append(data, {name});
    ASSERT_EQ(d4close(data), 0);
  }
  // The names in the order of BYNAME; "<no tag>" when the table has none.
  std::string walk(DATA4* data) {
    TAG4* tag = d4tag(data, "BYNAME");
    if (tag == nullptr) return "<no tag>";
    d4tagSelect(data, tag);
    std::string names;
    for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) names += text(data, "NAME") + " ";
    return names;
  }
  ino_t inode(const std::string& name) {
    struct stat st {};
    ::stat(path(name).c_str(), &st);
    return st.st_ino;
  }
};

TEST_F(IndexFile, CarriesItsOwnSignatureAndIsRewrittenInPlace) {
  tagged({"PEAR", "APPLE"});
  std::vector<unsigned char> bytes = fileBytes("T.CDX");
  ASSERT_GE(bytes.size(), 80u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 16),
            std::string("TOV index v2\r\n\x1A\0", 16));
  const ino_t before = inode("T.CDX");
  for (int round = 0; round < 20; ++round) {
    DATA4* data = d4open(&code, path("T.DBF").c_str());
    ASSERT_NE(data, nullptr);
    append(data, {"FIG" + std::to_string(round % 10)});
    ASSERT_EQ(d4close(data), 0);
  }
  EXPECT_EQ(inode("T.CDX"), before);
  // The file holds at most the live image and the one before it.
  const size_t image = liveImage(fileBytes("T.CDX")).size();
  EXPECT_LE(fileBytes("T.CDX").size(), 80 + 2 * image + 64);
  DATA4* data = d4open(&code, path("T.DBF").c_str());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(d4recCount(data), 22);
  EXPECT_EQ(walk(data).substr(0, 11), "APPLE FIG0 ");
  EXPECT_TRUE(reports.empty());
}

// A write cut off leaves the image before it; the index is refused only when neither holds.
struct CutCase {
  const char* label;
  std::function<void(std::vector<unsigned char>&)> damage;
  bool opens;
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.label; }

class CutIndex : public IndexFile, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutIndex, FallsBackToTheImageBefore) {
  tagged({"PEAR", "APPLE"});
  DATA4* data = d4open(&code, path("T.DBF").c_str());
  ASSERT_NE(data, nullptr);
  append(data, {"FIG"});  // a second image, after the first
  ASSERT_EQ(d4close(data), 0);
  std::vector<unsigned char> bytes = fileBytes("T.CDX");
  GetParam().damage(bytes);
  writeBytes("T.CDX", bytes);
  data = d4open(&code, path("T.DBF").c_str());
  if (!GetParam().opens) {
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(code.errorCode, e4info);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].text.find(path("T.CDX")), std::string::npos);
    return;
  }
  ASSERT_NE(data, nullptr);
  // The older image counts fewer records: its tags are rebuilt from the table.
  EXPECT_EQ(walk(data), "APPLE FIG PEAR ");
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(d4close(data), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, CutIndex,
    ::testing::Values(
        CutCase{"InsideTheNewestImage", [](auto& b) { b.resize(b.size() - 3); }, true},
        CutCase{"NewestSlotTorn", [](auto& b) { b[newestSlotAt(b) + 8] ^= 0x40; }, true},
        CutCase{"NewestImageChanged", [](auto& b) { b[b.size() - 5] ^= 0x01; }, true},
        CutCase{"BothSlotsTorn",
                [](auto& b) {
                  b[16 + 4] ^= 1;
                  b[48 + 4] ^= 1;
                },
                false},
        CutCase{"InsideTheHeader", [](auto& b) { b.resize(60); }, false},
        CutCase{"NoSignature", [](auto& b) { std::memcpy(b.data(), "ABCDEFGHIJKLMNOP", 16); },
                false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(IndexFile, FirstFormatIsReadAndRewrittenInTheNewOne) {
  tagged({"PEAR", "APPLE"});
  writeBytes("T.CDX", firstFormat(liveImage(fileBytes("T.CDX"))));
  DATA4* data = d4open(&code, path("T.DBF").c_str());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(walk(data), "APPLE PEAR ");
  append(data, {"BANANA"});
  ASSERT_EQ(d4close(data), 0);
  std::vector<unsigned char> bytes = fileBytes("T.CDX");
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 12), "TOV index v2");
  data = d4open(&code, path("T.DBF").c_str());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(walk(data), "APPLE BANANA PEAR ");
  EXPECT_TRUE(reports.empty());
}

// FoxPro's structural index: known by its header, never written; the table opens without
// its tags and takes no change, which would leave FoxPro's index wrong.
TEST_F(IndexFile, FoxProIndexIsRecognisedAndTheTableOpensReadOnly) {
  tagged({"PEAR", "APPLE"});
  std::vector<unsigned char> foxPro(1536, 0);
  foxPro[1] = 0x04;                                                   // root node at 1024
  for (int i = 4; i < 8; ++i) foxPro[static_cast<size_t>(i)] = 0xFF;  // no free node
  foxPro[12] = 10;    // key length of the tag directory
  foxPro[14] = 0xE0;  // compact, compound, structural
  foxPro[15] = 0x01;
  writeBytes("T.CDX", foxPro);
  const std::vector<unsigned char> table = fileBytes("T.DBF");

  DATA4* data = d4open(&code, path("T.DBF").c_str());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(code.errorCode, 0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].text.find("FoxPro Index"), std::string::npos) << reports[0].text;
  EXPECT_NE(reports[0].text.find(path("T.CDX")), std::string::npos);
  EXPECT_NE(reports[0].text.find("Read-Only"), std::string::npos);
  EXPECT_EQ(walk(data), "<no tag>");
  EXPECT_EQ(text(data, "NAME"), "PEAR");
  EXPECT_EQ(d4skip(data, 1), 0);
  EXPECT_EQ(text(data, "NAME"), "APPLE");

  f4assign(d4field(data, "NAME"), "FIG");
  EXPECT_EQ(d4skip(data, 1), e4write);
  EXPECT_EQ(text(data, "NAME"), "APPLE");
  d4close(data);
  EXPECT_EQ(fileBytes("T.CDX"), foxPro);
  EXPECT_EQ(fileBytes("T.DBF"), table);
}

// A directory that takes no new file: the index is rewritten in place, the close succeeds.
TEST_F(IndexFile, ReadOnlyDirectoryNeverFailsTheCloseOfAWritableTaggedTable) {
  openToEveryone(directory);
  EXPECT_UNPRIVILEGED([&]() -> std::string {
    // A directory of the child's own, whose mode it may change.
    directory += "/own";
    if (::mkdir(directory.c_str(), 0777) != 0) return "mkdir failed";
    tagged({"PEAR", "APPLE"});
    if (::chmod(directory.c_str(), 0555) != 0) return "chmod failed";
    std::ostringstream failed;
    DATA4* data = d4open(&code, path("T.DBF").c_str());
    if (data == nullptr) return "does not open";
    append(data, {"FIG"});
    d4top(data);
    f4assign(d4field(data, "NAME"), "ZUCCHI");  // PEAR becomes ZUCCHI
    f4memoAssign(d4field(data, "NOTES"), "a memo");
    if (int rc = d4close(data); rc != 0) failed << "close answered " << rc << "; ";
    if (!reports.empty()) failed << "reported: " << reports[0].text << "; ";
    data = d4open(&code, path("T.DBF").c_str());
    if (data == nullptr) return failed.str() + "does not open again";
    if (walk(data) != "APPLE FIG ZUCCHI ") failed << "walk " << walk(data) << "; ";
    d4close(data);
    ::chmod(directory.c_str(), 0777);
    return failed.str();
  });
}

// One rule for both companions: the table is not opened without them, as a table file that
// cannot be opened is not: code 70 without a report, or the report naming the file.
struct CompanionCase {
  const char* label;
  const char* companion;
  bool errOpen;
};

void PrintTo(const CompanionCase& c, std::ostream* out) { *out << c.label; }

class MissingCompanion : public IndexFile, public ::testing::WithParamInterface<CompanionCase> {};

TEST_P(MissingCompanion, FailsTheOpenAsAMissingTableDoes) {
  tagged({"PEAR"});
  ASSERT_EQ(std::remove(path(GetParam().companion).c_str()), 0);
  code.errOpen = GetParam().errOpen;
  EXPECT_EQ(d4open(&code, path("T.DBF").c_str()), nullptr);
  if (!GetParam().errOpen) {
    EXPECT_EQ(code.errorCode, r4noOpen);
    EXPECT_TRUE(reports.empty());
    return;
  }
  EXPECT_EQ(code.errorCode, e4open);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].text.find("Opening File"), std::string::npos);
  EXPECT_NE(reports[0].text.find(path(GetParam().companion)), std::string::npos);
  EXPECT_NE(reports[0].text.find(path("T.DBF")), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Companions, MissingCompanion,
                         ::testing::Values(CompanionCase{"Memo", "T.FPT", false},
                                           CompanionCase{"MemoReported", "T.FPT", true},
                                           CompanionCase{"Index", "T.CDX", false},
                                           CompanionCase{"IndexReported", "T.CDX", true}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
