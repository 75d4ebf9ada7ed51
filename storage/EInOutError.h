// SPDX-License-Identifier: GPL-3.0-or-later
// The input/output failure of every file operation: a code and its message.
#pragma once

#include <stdexcept>
#include <string>

namespace storage {

namespace IoCode {
inline constexpr int FileNotFound = 2;
inline constexpr int InvalidFilename = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int InvalidDrive = 15;
inline constexpr int ReadBeyondEnd = 100;
inline constexpr int DiskFull = 101;
inline constexpr int InvalidNumericInput = 106;
// A folder is EISDIR; a FIFO, a device or a socket where a file is due has no error number.
inline constexpr int NotRegularFile = 1999;
// A link of another user's where a file of the data folder is due.
inline constexpr int ForeignLink = 1998;
}  // namespace IoCode

class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(int code);
  // errnum: the operating system's error it comes from, if any.
  EInOutError(int code, const std::string& message, int errnum = 0);

  // The failure an operating-system error number stands for (ENOENT is 2, ENOSPC 101, ...).
  // An error without a named code is 1000 + errnum with the system's own words after the
  // file's name: "Budget.dta: Is a directory".
  static EInOutError FromErrno(int errnum, const std::string& fileName);

  // The system's own words for errnum after the file's name, code 1000 + errnum, for a
  // failure that a named code would misdescribe.
  static EInOutError InWords(int errnum, const std::string& fileName);

  // Code 1000 + errnum with a message of the caller's.
  static EInOutError OfErrno(int errnum, const std::string& message);

  // "File not found", "Disk full", ..., or "I/O error <code>" for a code without a name.
  static std::string MessageOf(int code);

  int Code() const { return code_; }
  // The operating system's error number it came from; 0 for a failure of another kind.
  int Errno() const { return errno_; }

 private:
  int code_;
  int errno_ = 0;
};

}  // namespace storage
