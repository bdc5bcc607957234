// A table that cannot be written: the change is refused by the move (or append) that
// writes it, the report names the table, and the record then shows what the file holds.
#include <sys/stat.h>

#include <functional>
#include <sstream>

#include "tests/engine/EngineFixture.h"
#include "tests/engine/Unprivileged.h"

namespace {

// Puts a table whose files have lost their write permission through a set of calls that have to
// write a pending change, and checks that the call itself answers the failure. A case pairs a
// label with a function that makes the change and returns the answer of the writing call. The test
// body runs in a forked child, which builds the table, removes the write bits, reopens it, stands
// on record 2 and runs the case. Findings are gathered as text, because memory changed in the
// child is lost to the parent and the answer string alone comes back.
struct WriteCase {
  const char* label;
  std::function<int(DATA4*)> write;  // the change and the call that must write it
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WriteCase; without it a failing case would print as raw bytes.
void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.label; }

class WriteFailure : public EngineTest, public ::testing::WithParamInterface<WriteCase> {
 protected:
  // Three records R1..R3, left on disk with no write permission.
  void readOnlyTable() {
    DATA4* data = create("T.DBF", {{"NAME", 'C', 8, 0}, {"NOTES", 'M', 10, 0}});
    ASSERT_NE(data, nullptr);
    for (const char* name : {"R1", "R2", "R3"}) append(data, {name});
    // Closed before the modes change, so that the later d4open is the first open to meet them.
    ASSERT_EQ(d4close(data), 0);
    ::chmod(path("T.DBF").c_str(), 0444);
    ::chmod(path("T.FPT").c_str(), 0444);
  }
};

TEST_P(WriteFailure, IsAnsweredByTheCallThatWritesAndTheFileKeepsItsValue) {
  // Done in the parent, before the fork: a directory made by root could not be opened up by the
  // child once it is nobody.
  openToEveryone(directory);
  // The return type is written out because the body returns both a literal and a std::string,
  // which deduction would refuse.
  EXPECT_UNPRIVILEGED([&]() -> std::string {
    readOnlyTable();
    const std::vector<unsigned char> before = fileBytes("T.DBF");
    std::ostringstream failed;
    DATA4* data = d4open(&code, path("T.DBF").c_str());
    if (data == nullptr) return "a read-only table does not open";
    // Record 2 has a neighbour on either side, so a skip of 1 or -1 and a go to 3 all have a
    // record to move to.
    d4go(data, 2);
    int answer = GetParam().write(data);
    if (answer != e4write) failed << "answer " << answer << "; ";
    // The size is tested first, so reports[0] is read when there is exactly one report.
    if (reports.size() != 1 || reports[0].number != e4write ||
        reports[0].text.find(path("T.DBF")) == std::string::npos)
      failed << "not one write report naming the table; ";
    // Checked just while record 2 is current; there the refused "CHANGED" must have given way to
    // "R2".
    if (d4recNo(data) == 2 && text(data, "NAME") != "R2")
      failed << "reads " << text(data, "NAME") << "; ";
    if (d4close(data) != e4write) failed << "close forgot the failure; ";
    if (fileBytes("T.DBF") != before) failed << "the file changed; ";
    return failed.str();
  });
}

// The labels become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Calls, WriteFailure,
                         ::testing::Values(WriteCase{"Skip",
                                                     [](DATA4* d) {
                                                       f4assign(d4field(d, "NAME"), "CHANGED");
                                                       return d4skip(d, 1);
                                                     }},
                                           WriteCase{"SkipBack",
                                                     [](DATA4* d) {
                                                       f4assign(d4field(d, "NAME"), "CHANGED");
                                                       return d4skip(d, -1);
                                                     }},
                                           WriteCase{"Go",
                                                     [](DATA4* d) {
                                                       f4assign(d4field(d, "NAME"), "CHANGED");
                                                       return d4go(d, 3);
                                                     }},
                                           WriteCase{"Top",
                                                     [](DATA4* d) {
                                                       f4assign(d4field(d, "NAME"), "CHANGED");
                                                       return d4top(d);
                                                     }},
                                           WriteCase{"Flush",
                                                     [](DATA4* d) {
                                                       f4assign(d4field(d, "NAME"), "CHANGED");
                                                       return d4flush(d);
                                                     }},
                                           WriteCase{"MemoThenSkip",
                                                     [](DATA4* d) {
                                                       // NAME is left alone here, so the refusal has to
                                                       // come from storing the memo.
                                                       f4memoAssign(d4field(d, "NOTES"),
                                                                    "a memo that cannot be stored");
                                                       return d4skip(d, 1);
                                                     }},
                                           WriteCase{"Append",
                                                     [](DATA4* d) {
                                                       d4appendStart(d, 0);
                                                       f4assign(d4field(d, "NAME"), "NEW");
                                                       return d4append(d);
                                                     }},
                                           WriteCase{"Pack",
                                                     [](DATA4* d) {
                                                       d4delete(d);
                                                       return d4pack(d);
                                                     }}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
