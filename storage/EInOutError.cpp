// SPDX-License-Identifier: GPL-3.0-or-later
// The codes and messages of EInOutError, and the code each operating-system error stands for.
#include "storage/EInOutError.h"

#include <cerrno>
#include <system_error>

namespace storage {

EInOutError::EInOutError(int code) : std::runtime_error(MessageOf(code)), code_(code) {}

EInOutError::EInOutError(int code, const std::string& message, int errnum)
    : std::runtime_error(message), code_(code), errno_(errnum) {}

EInOutError EInOutError::FromErrno(int errnum, const std::string& fileName) {
  const auto named = [errnum](int code) { return EInOutError(code, MessageOf(code), errnum); };
  switch (errnum) {
    case ENOENT:
      return named(IoCode::FileNotFound);
    case ENOTDIR:
    case ENAMETOOLONG:
      return named(IoCode::InvalidFilename);
    case EMFILE:
    case ENFILE:
      return named(IoCode::TooManyOpenFiles);
    case EACCES:
    case EPERM:
    case EROFS:
      return named(IoCode::AccessDenied);
    case ENOSPC:
    case EDQUOT:
      return named(IoCode::DiskFull);
    default:
      return InWords(errnum, fileName);
  }
}

EInOutError EInOutError::InWords(int errnum, const std::string& fileName) {
  return OfErrno(errnum, fileName + ": " + std::generic_category().message(errnum));
}

EInOutError EInOutError::OfErrno(int errnum, const std::string& message) {
  // Offset so that no error number can pass for one of the named codes.
  return EInOutError(1000 + errnum, message, errnum);
}

std::string EInOutError::MessageOf(int code) {
  switch (code) {
    case IoCode::FileNotFound:
      return "File not found";
    case IoCode::InvalidFilename:
      return "Invalid filename";
    case IoCode::TooManyOpenFiles:
      return "Too many open files";
    case IoCode::AccessDenied:
      return "File access denied";
    case IoCode::InvalidDrive:
      return "Invalid drive";
    case IoCode::ReadBeyondEnd:
      return "Read beyond end of file";
    case IoCode::DiskFull:
      return "Disk full";
    case IoCode::InvalidNumericInput:
      return "Invalid numeric input";
    default:
      return "I/O error " + std::to_string(code);
  }
}

}  // namespace storage
