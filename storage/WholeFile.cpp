// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a whole file, after its kind and size have been checked.
#include "storage/WholeFile.h"

#include <fcntl.h>

#include <array>
#include <cerrno>
#include <new>

#include "storage/Descriptor.h"
#include "storage/EInOutError.h"
#include "storage/FolderFiles.h"

namespace storage {

void RequireRegularFile(const struct stat& status, const std::string& fileName) {
  if (S_ISREG(status.st_mode)) return;
  if (S_ISDIR(status.st_mode)) throw EInOutError::FromErrno(EISDIR, fileName);
  throw EInOutError(IoCode::NotRegularFile, fileName + ": Not a regular file");
}

std::optional<std::string> ReadWholeFileUpTo(const std::filesystem::path& path,
                                             std::size_t maxBytes, FileSystem& fs,
                                             std::optional<struct stat>* found) {
  const std::string name = path.filename().string();
  std::optional<struct stat> opened;
  const Descriptor file = OpenFolderFile(fs, path, O_RDONLY, nullptr, found ? found : &opened);
  const struct stat& status = found ? **found : *opened;
  if (static_cast<std::size_t>(status.st_size) > maxBytes) return std::nullopt;
  try {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    std::array<char, 65536> buffer;
    for (;;) {
      const ssize_t got = fs.Read(file.Get(), buffer.data(), buffer.size());
      if (got == 0) return bytes;
      if (got > 0) {
        // A file that grew after the size check is still held to the bound.
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) return std::nullopt;
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
      } else if (errno != EINTR) {
        throw EInOutError::FromErrno(errno, name);
      }
    }
  } catch (const std::bad_alloc&) {
    throw EInOutError::FromErrno(ENOMEM, name);
  }
}

}  // namespace storage
