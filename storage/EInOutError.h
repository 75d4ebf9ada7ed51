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
}  // namespace IoCode

class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(int code);

  // The code an operating-system error number stands for (ENOENT is 2, ENOSPC 101, ...).
  static EInOutError FromErrno(int errnum);

  // "File not found", "Disk full", ..., or "I/O error <code>" for a code without a name.
  static std::string MessageOf(int code);

  int Code() const { return code_; }

 private:
  int code_;
};

}  // namespace storage
