// SPDX-License-Identifier: GPL-3.0-or-later
// The codes and messages of EInOutError and the codes that operating-system errors map to.
#include <gtest/gtest.h>

#include <cerrno>

#include "storage/EInOutError.h"

using namespace storage;

namespace {

// Two tables drive most checks: one builds an error from a bare code and compares code and text,
// the other sends errno values through FromErrno and compares the code that comes out. A plain
// test beside them pins whole messages, with the file name where the code has no text of its own.
// gtest runs a table row as a test by itself, labelled through PrintTo.
struct CodeCase {
  int code;
  const char* message;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of CodeCase;
// without it a failing row is shown as raw bytes.
void PrintTo(const CodeCase& c, std::ostream* out) { *out << "code " << c.code; }

class EInOutErrorMessage : public testing::TestWithParam<CodeCase> {};

TEST_P(EInOutErrorMessage, IsTheTableTextWithoutFullStop) {
  const EInOutError error(GetParam().code);
  EXPECT_EQ(error.Code(), GetParam().code);
  EXPECT_STREQ(error.what(), GetParam().message);
  EXPECT_EQ(EInOutError::MessageOf(GetParam().code), GetParam().message);
}

// The last three codes have no text in the table and fall back to "I/O error " and the number.
INSTANTIATE_TEST_SUITE_P(
    Codes, EInOutErrorMessage,
    testing::Values(CodeCase{2, "File not found"}, CodeCase{3, "Invalid filename"},
                    CodeCase{4, "Too many open files"}, CodeCase{5, "File access denied"},
                    CodeCase{15, "Invalid drive"}, CodeCase{100, "Read beyond end of file"},
                    CodeCase{101, "Disk full"}, CodeCase{106, "Invalid numeric input"},
                    CodeCase{1, "I/O error 1"}, CodeCase{103, "I/O error 103"},
                    CodeCase{1005, "I/O error 1005"}));

struct ErrnoCase {
  const char* name;
  int errnum;
  int code;
};

void PrintTo(const ErrnoCase& c, std::ostream* out) { *out << c.name; }

class EInOutErrorFromErrno : public testing::TestWithParam<ErrnoCase> {};

TEST_P(EInOutErrorFromErrno, MapsToItsCode) {
  const EInOutError error = EInOutError::FromErrno(GetParam().errnum, "Budget.dta");
  EXPECT_EQ(error.Code(), GetParam().code);
  // From 1000 on the two texts differ: EIO (5) gives code 1005, what() says "Budget.dta:
  // Input/output error", yet MessageOf(1005) is "I/O error 1005".
  if (GetParam().code < 1000) {
    EXPECT_EQ(error.what(), EInOutError::MessageOf(GetParam().code));
  }
}

// A failure without a named code says what happened in the system's words, with the file.
TEST(EInOutErrorFromErrno, NamesTheFileWhereTheCodeHasNoName) {
  EXPECT_STREQ(EInOutError::FromErrno(EISDIR, "Budget.dta").what(), "Budget.dta: Is a directory");
  EXPECT_STREQ(EInOutError::FromErrno(ELOOP, "Intro.txt").what(),
               "Intro.txt: Too many levels of symbolic links");
  EXPECT_STREQ(EInOutError::FromErrno(EIO, "Budget.dta").what(), "Budget.dta: Input/output error");
  // EACCES has a named code, so the file name passed in does not show.
  EXPECT_STREQ(EInOutError::FromErrno(EACCES, "Budget.dta").what(), "File access denied");
}

// A failure in words of its own still gets the offset code, even for an errno with a name.
TEST(EInOutErrorOfErrno, KeepsTheMessageAndOffsetsTheCode) {
  const EInOutError error = EInOutError::OfErrno(ENOTDIR, "Budget.backups: Not a folder");
  EXPECT_EQ(error.Code(), 1020);
  EXPECT_STREQ(error.what(), "Budget.backups: Not a folder");
}

// Unnamed errors are offset by 1000, so EIO (5) is not mistaken for "File access denied".
INSTANTIATE_TEST_SUITE_P(
    Errnos, EInOutErrorFromErrno,
    testing::Values(ErrnoCase{"ENOENT", ENOENT, 2}, ErrnoCase{"ENOTDIR", ENOTDIR, 3},
                    ErrnoCase{"ENAMETOOLONG", ENAMETOOLONG, 3}, ErrnoCase{"EMFILE", EMFILE, 4},
                    ErrnoCase{"ENFILE", ENFILE, 4}, ErrnoCase{"EACCES", EACCES, 5},
                    ErrnoCase{"EPERM", EPERM, 5}, ErrnoCase{"EROFS", EROFS, 5},
                    ErrnoCase{"ENOSPC", ENOSPC, 101}, ErrnoCase{"EDQUOT", EDQUOT, 101},
                    ErrnoCase{"EIO", EIO, 1000 + EIO}, ErrnoCase{"EISDIR", EISDIR, 1000 + EISDIR}));

}  // namespace
