// Tests of the exception family: who owns the message text, what copies share, and
// that derived objects are destroyed as what they are.
#include "support/TextError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <typeinfo>

// Builds errors from text, then changes, frees or withholds what they were built from and checks
// what they still show. The flag ownsText says whether text is a private array that the object
// must free, and comparing text pointers shows whether an array was copied or shared. Two globals
// serve single tests: a count of live exceptions, zeroed before use, and a switch that makes the
// array allocation behind the copies fail.
TEST(TextErrorTest, CopiesTheCallersTextSoATemporaryMayGo) {
  char message[] = "_SYSTEM.DBF cannot be opened.";
  TextError error(message);
  std::strcpy(message, "overwritten");
  EXPECT_TRUE(error.ownsText);
  EXPECT_NE(error.text, message);
  EXPECT_STREQ(error.text, "_SYSTEM.DBF cannot be opened.");
}

TEST(TextErrorTest, StringConstructorCopies) {
  std::string message = std::string("NAME") + ": Invalid Field.";
  TextError error(message);
  message.assign("changed");
  EXPECT_TRUE(error.ownsText);
  EXPECT_STREQ(error.text, "NAME: Invalid Field.");
}

TEST(TextErrorTest, EmptyAndNullTextsGiveTheEmptyText) {
  TextError empty("");
  EXPECT_STREQ(empty.text, "");
  TextError null(static_cast<const char*>(nullptr));
  ASSERT_NE(null.text, nullptr);
  EXPECT_STREQ(null.text, "");
  // A null text is replaced even when no copy is asked for, so text can be read without a null
  // check. The replacement is not the object's to free.
  TextError nullKept(nullptr, false);
  ASSERT_NE(nullKept.text, nullptr);
  EXPECT_FALSE(nullKept.ownsText);
}

TEST(TextErrorTest, CopyOfAnOwningObjectOwnsItsOwnArray) {
  auto* first = new TextError("Invalid Field number.");
  TextError copy(*first);
  EXPECT_TRUE(copy.ownsText);
  EXPECT_NE(copy.text, first->text);
  // Freeing the original first gives the next check its force: a copy that shared the array would
  // now point at freed memory.
  delete first;
  EXPECT_STREQ(copy.text, "Invalid Field number.");
}

TEST(TextErrorTest, NonOwningObjectAndItsCopiesPointAtTheCallersText) {
  static const char message[] = "kept, not copied";
  TextError error(message, false);
  EXPECT_FALSE(error.ownsText);
  EXPECT_EQ(error.text, message);
  TextError copy(error);
  EXPECT_FALSE(copy.ownsText);
  EXPECT_EQ(copy.text, message);
  TextError assigned("something else");
  // The target owns its array until here, so the flag has to change together with the pointer.
  // Left true, it would make the destructor free a static array.
  assigned = copy;
  EXPECT_FALSE(assigned.ownsText);
  EXPECT_EQ(assigned.text, message);
}

TEST(TextErrorTest, CopyingFlagTrueCopies) {
  const char message[] = "copied";
  TextError error(message, true);
  EXPECT_TRUE(error.ownsText);
  EXPECT_NE(error.text, message);
  EXPECT_STREQ(error.text, "copied");
}

TEST(TextErrorTest, AssignmentNeverLeavesTwoOwnersOfOneArray) {
  TextError owner("first");
  TextError other("second");
  other = owner;
  EXPECT_TRUE(other.ownsText);
  EXPECT_NE(other.text, owner.text);
  EXPECT_STREQ(other.text, "first");

  // An owning object given a non-owning one frees its own array and shares the pointer.
  static const char kept[] = "kept";
  TextError nonOwning(kept, false);
  owner = nonOwning;
  EXPECT_FALSE(owner.ownsText);
  EXPECT_EQ(owner.text, kept);

  // In self-assignment, freeing the old array before copying would destroy the very text to be
  // copied.
  TextError& self = other;
  other = self;
  EXPECT_TRUE(other.ownsText);
  EXPECT_STREQ(other.text, "first");
}

// The thrown object is built from the base part alone, so the handler for the derived class is
// passed over. That handler has to stand first: handlers are tried in order, and the one for
// TextError would take both types.
TEST(TextErrorTest, RaiseThrowsACopyAsAPlainTextError) {
  DatabaseError error("Attempt to access invalid database.");
  try {
    error.raise();
    FAIL() << "raise returned";
  } catch (const DatabaseError&) {
    FAIL() << "the copy kept its derived class";
  } catch (const TextError& caught) {
    EXPECT_EQ(typeid(caught), typeid(TextError));
    EXPECT_STREQ(caught.text, "Attempt to access invalid database.");
    EXPECT_NE(caught.text, error.text);
  }
}

namespace {

// Counts constructions and destructions of a DatabaseError, however the run-time
// copies it while throwing.
int liveErrors = 0;

class CountedDatabaseError : public DatabaseError {
 public:
  explicit CountedDatabaseError(const char* text) : DatabaseError(text) { ++liveErrors; }
  // Copies count too, because the destructor counts each of them down; an uncounted copy would
  // bring the total below the number alive.
  CountedDatabaseError(const CountedDatabaseError& other) : DatabaseError(other) { ++liveErrors; }
  ~CountedDatabaseError() override { --liveErrors; }
};

}  // namespace

TEST(TextErrorTest, DerivedErrorCaughtAsBaseRunsItsOwnDestructor) {
  liveErrors = 0;
  try {
    throw CountedDatabaseError("QUEUE.REQ cannot be created.");
  } catch (const TextError& caught) {
    EXPECT_NE(dynamic_cast<const DatabaseError*>(&caught), nullptr);
    EXPECT_STREQ(caught.text, "QUEUE.REQ cannot be created.");
    EXPECT_EQ(liveErrors, 1);
  }
  EXPECT_EQ(liveErrors, 0);
}

TEST(TextErrorTest, DerivedClassesCopyByTheBaseRule) {
  FileBufferError error("Attempt to read name from invalid file buffer.");
  FileBufferError copy(error);
  EXPECT_TRUE(copy.ownsText);
  EXPECT_NE(copy.text, error.text);
  EXPECT_STREQ(copy.text, error.text);
}

TEST(TextErrorTest, SystemErrorCarriesTheMessageOfTheLastSystemError) {
  errno = ENOENT;
  SystemError error;
  EXPECT_TRUE(error.ownsText);
  EXPECT_STREQ(error.text, std::strerror(ENOENT));
}

namespace {

// While set, the no-throw array allocation that the exceptions use for their copies fails.
bool failTextAllocation = false;

}  // namespace

// This replaces the global form for the whole program. Null is how the no-throw form reports
// failure, so a size of zero asks for one byte: malloc(0) may return null and would look like a
// failure.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (failTextAllocation) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

// The other array forms go to malloc and free too, so every array is freed by its kind.
void* operator new[](std::size_t size) {
  if (void* pointer = std::malloc(size == 0 ? 1 : size)) return pointer;
  throw std::bad_alloc();
}

void operator delete[](void* pointer) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { std::free(pointer); }

TEST(TextErrorTest, NoMemoryForTheCopyGivesAFixedTextOwnedByNoOne) {
  TextError owner("kept while memory lasts");
  // The owner gets its array before the switch goes on, and the switch goes off before the checks,
  // so only the three objects built in between are starved.
  failTextAllocation = true;
  TextError starved("lost");
  TextError copy(owner);
  TextError assigned("x", false);
  assigned = owner;
  failTextAllocation = false;
  for (const TextError* error : {&starved, &copy, &assigned}) {
    EXPECT_FALSE(error->ownsText);
    EXPECT_EQ(error->text, TextError::outOfMemoryText);
  }
  EXPECT_STREQ(owner.text, "kept while memory lasts");
  EXPECT_TRUE(owner.ownsText);
}
