// SPDX-License-Identifier: GPL-3.0-or-later
// A file system that passes every call to the real one and records what each changing call
// would leave on the disk, so that a test can make every state a power cut could leave
// between two fsyncs: bytes not yet synced lost or cut at any byte, names made, renamed,
// linked or removed since their folder's last fsync there or not (in the order they were
// made, folder by folder).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "storage/FileSystem.h"
#include "tests/support/Files.h"

class PowerCutFileSystem final : public storage::FileSystem {
 public:
  // Records what the folder root (and every folder in it) holds now, all of it on the disk.
  explicit PowerCutFileSystem(std::filesystem::path root) : root_(std::move(root)) { Scan(root_); }

  // The changing calls recorded so far: a cut falls after any number of them.
  std::size_t Calls() const { return history_.size(); }

  // Calls each state a power cut after the first calls changing calls could leave, made as a
  // folder: the bytes of every file not yet synced either all there or none, and of one file
  // at a time cut at every byte; the names of each folder since its last fsync as a prefix of
  // their changes.
  void ForEachStateAfter(std::size_t calls,
                         const std::function<void(const std::filesystem::path&)>& check,
                         const std::filesystem::path& scratch) const {
    Disk disk = initial_;
    for (std::size_t k = 0; k < calls; ++k) Apply(disk, history_[k]);
    // Each folder's name changes since its fsync, each file's bytes since its fsync.
    std::vector<std::pair<std::string, std::size_t>> folders;
    for (const auto& [name, folder] : disk.folders)
      folders.emplace_back(name, folder.pending.size());
    std::vector<std::size_t> prefix(folders.size(), 0);
    for (;;) {
      Disk cut = disk;
      for (std::size_t f = 0; f < folders.size(); ++f) {
        Folder& folder = cut.folders[folders[f].first];
        for (std::size_t k = 0; k < prefix[f]; ++k) ApplyNames(folder.durable, folder.pending[k]);
      }
      ForEachContentCut(cut, check, scratch);
      std::size_t f = 0;
      while (f < folders.size() && prefix[f] == folders[f].second) prefix[f++] = 0;
      if (f == folders.size()) break;
      ++prefix[f];
    }
  }

  int Open(const std::filesystem::path& path, int flags, mode_t mode) override {
    const bool existed = Exists(path);
    const int fd = real_.Open(path, flags, mode);
    if (fd < 0) return fd;
    Change change{Change::Kind::Open, Key(path), {}, fd, flags};
    change.created = !existed;
    Record(change);
    return fd;
  }
  ssize_t Read(int fd, void* buf, std::size_t count) override { return real_.Read(fd, buf, count); }
  ssize_t ReadAt(int fd, void* buf, std::size_t count, off_t offset) override {
    return real_.ReadAt(fd, buf, count, offset);
  }
  ssize_t Write(int fd, const void* buf, std::size_t count) override {
    const ssize_t written = real_.Write(fd, buf, count);
    if (written > 0)
      Record({Change::Kind::Write,
              {},
              {},
              fd,
              0,
              std::string(static_cast<const char*>(buf), static_cast<std::size_t>(written))});
    return written;
  }
  ssize_t WriteAt(int fd, const void* buf, std::size_t count, off_t offset) override {
    const ssize_t written = real_.WriteAt(fd, buf, count, offset);
    if (written > 0) {
      Change change{Change::Kind::Write,
                    {},
                    {},
                    fd,
                    0,
                    std::string(static_cast<const char*>(buf), static_cast<std::size_t>(written))};
      change.at = static_cast<std::size_t>(offset);
      Record(change);
    }
    return written;
  }
  int Fsync(int fd) override {
    const int result = real_.Fsync(fd);
    if (result == 0) Record({Change::Kind::Fsync, {}, {}, fd});
    return result;
  }
  // The bytes, and the size that reads them, are as durable as after an fsync.
  int SyncData(int fd) override {
    const int result = real_.SyncData(fd);
    if (result == 0) Record({Change::Kind::Fsync, {}, {}, fd});
    return result;
  }
  int Close(int fd) override {
    Record({Change::Kind::Close, {}, {}, fd});
    return real_.Close(fd);
  }
  int Fstat(int fd, struct stat& status) override { return real_.Fstat(fd, status); }
  int Fchmod(int fd, mode_t mode) override { return real_.Fchmod(fd, mode); }
  int Fchown(int fd, uid_t owner, gid_t group) override { return real_.Fchown(fd, owner, group); }
  int Lock(int fd) override { return real_.Lock(fd); }
  int Stat(const std::filesystem::path& path, struct stat& status) override {
    return real_.Stat(path, status);
  }
  int Lstat(const std::filesystem::path& path, struct stat& status) override {
    return real_.Lstat(path, status);
  }
  int ReadLink(const std::filesystem::path& path, std::string& target) override {
    return real_.ReadLink(path, target);
  }
  int Access(const std::filesystem::path& path, int mode) override {
    return real_.Access(path, mode);
  }
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    const int result = real_.Rename(from, to);
    if (result == 0) Record({Change::Kind::Rename, Key(from), Key(to)});
    return result;
  }
  int Exchange(const std::filesystem::path& from, const std::filesystem::path& to) override {
    const int result = real_.Exchange(from, to);
    if (result == 0) Record({Change::Kind::Exchange, Key(from), Key(to)});
    return result;
  }
  int Link(const std::filesystem::path& from, const std::filesystem::path& to) override {
    const int result = real_.Link(from, to);
    if (result == 0) Record({Change::Kind::Link, Key(from), Key(to)});
    return result;
  }
  int Unlink(const std::filesystem::path& path) override {
    const int result = real_.Unlink(path);
    if (result == 0) Record({Change::Kind::Unlink, Key(path)});
    return result;
  }
  int MakeFolder(const std::filesystem::path& path, mode_t mode) override {
    const int result = real_.MakeFolder(path, mode);
    if (result == 0) Record({Change::Kind::MakeFolder, Key(path)});
    return result;
  }
  int ListFolder(const std::filesystem::path& path, std::vector<std::string>& names) override {
    return real_.ListFolder(path, names);
  }

 private:
  struct Change {
    enum class Kind { Open, Write, Fsync, Close, Rename, Exchange, Link, Unlink, MakeFolder };
    Kind kind;
    std::string path = {}, to = {};  // relative to the root
    int fd = -1;
    int flags = 0;
    std::string bytes = {};
    bool created = false;
    std::optional<std::size_t> at = {};  // a write's own offset, which leaves the position
  };

  // A name in a folder: a file (its number) or a folder.
  struct Entry {
    int file = -1;  // -1 for a folder
    bool operator==(const Entry&) const = default;
  };
  using Names = std::map<std::string, Entry>;
  // One change of a folder's names, made in one step.
  using NameChange = std::vector<std::pair<std::string, std::optional<Entry>>>;
  struct Folder {
    Names durable;
    std::vector<NameChange> pending;
  };
  // A file's bytes: those on the disk, and each write since, at its offset.
  struct Content {
    std::string durable;
    std::vector<std::pair<std::size_t, std::string>> pending;  // a truncation: offset 0, no bytes
  };
  struct OpenFile {
    int file = -1;
    std::string folder;  // of a folder opened to be synced
    std::size_t offset = 0;
    bool append = false;
  };
  struct Disk {
    std::map<std::string, Folder> folders;
    std::vector<Content> files;
    std::map<int, OpenFile> open;
  };

  std::string Key(const std::filesystem::path& path) const {
    return path.lexically_normal().lexically_relative(root_).lexically_normal().string();
  }
  static std::pair<std::string, std::string> Split(const std::string& key) {
    const std::filesystem::path path(key);
    std::string parent = path.parent_path().string();
    return {parent.empty() ? "." : parent, path.filename().string()};
  }
  bool Exists(const std::filesystem::path& path) const {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
  }

  void Scan(const std::filesystem::path& folder) {
    Folder& model = initial_.folders[Key(folder)];
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (entry.is_directory()) {
        model.durable[name] = Entry{};
        Scan(entry.path());
      } else {
        model.durable[name] = Entry{static_cast<int>(initial_.files.size())};
        initial_.files.push_back({ReadFile(entry.path()), {}});
      }
    }
  }

  void Record(const Change& change) { history_.push_back(change); }

  static Names Current(const Folder& folder) {
    Names names = folder.durable;
    for (const NameChange& change : folder.pending) ApplyNames(names, change);
    return names;
  }
  static void ApplyNames(Names& names, const NameChange& change) {
    for (const auto& [name, entry] : change)
      if (entry)
        names[name] = *entry;
      else
        names.erase(name);
  }
  static std::optional<Entry> Find(const Disk& disk, const std::string& key) {
    const auto [parent, name] = Split(key);
    const auto folder = disk.folders.find(parent);
    if (folder == disk.folders.end()) return std::nullopt;
    const Names names = Current(folder->second);
    const auto found = names.find(name);
    if (found == names.end()) return std::nullopt;
    return found->second;
  }
  static void ChangeNames(Disk& disk, const std::string& folder, NameChange change) {
    disk.folders[folder].pending.push_back(std::move(change));
  }
  static std::string Bytes(const Content& content, std::size_t upTo) {
    std::string bytes = content.durable;
    std::size_t left = upTo;
    for (const auto& [offset, data] : content.pending) {
      if (data.empty() && offset == 0 && left > 0) {
        bytes.clear();
        continue;
      }
      const std::string part = data.substr(0, std::min(left, data.size()));
      if (bytes.size() < offset + part.size()) bytes.resize(offset + part.size(), '\0');
      bytes.replace(offset, part.size(), part);
      left -= part.size();
      if (left == 0) break;
    }
    return bytes;
  }
  // The bytes of the writes since the last sync, one after the other.
  static std::string PendingData(const Content& content) {
    std::string data;
    for (const auto& [offset, bytes] : content.pending) data += bytes;
    return data;
  }
  static std::size_t PendingBytes(const Content& content) {
    std::size_t total = 0;
    for (const auto& [offset, data] : content.pending) total += data.size();
    return total;
  }

  static void Apply(Disk& disk, const Change& change) {
    using Kind = Change::Kind;
    switch (change.kind) {
      case Kind::Open: {
        OpenFile open;
        std::optional<Entry> entry = change.created ? std::nullopt : Find(disk, change.path);
        if ((change.flags & O_DIRECTORY) != 0 || change.path == "." || (entry && entry->file < 0)) {
          open.folder = change.path;
        } else {
          if (!entry) {
            entry = Entry{static_cast<int>(disk.files.size())};
            disk.files.push_back({});
            const auto [parent, name] = Split(change.path);
            ChangeNames(disk, parent, {{name, entry}});
          }
          open.file = entry->file;
          if ((change.flags & O_TRUNC) != 0)
            disk.files[static_cast<std::size_t>(open.file)].pending.emplace_back(0, std::string());
          open.append = (change.flags & O_APPEND) != 0;
        }
        disk.open[change.fd] = open;
        break;
      }
      case Kind::Write: {
        if (!disk.open.contains(change.fd)) break;
        OpenFile& open = disk.open.at(change.fd);
        Content& content = disk.files[static_cast<std::size_t>(open.file)];
        if (change.at) {
          content.pending.emplace_back(*change.at, change.bytes);
          break;
        }
        if (open.append) open.offset = Bytes(content, PendingBytes(content) + 1).size();
        content.pending.emplace_back(open.offset, change.bytes);
        open.offset += change.bytes.size();
        break;
      }
      case Kind::Fsync: {
        if (!disk.open.contains(change.fd)) break;
        const OpenFile& open = disk.open.at(change.fd);
        if (open.file >= 0) {
          Content& content = disk.files[static_cast<std::size_t>(open.file)];
          content.durable = Bytes(content, PendingBytes(content) + 1);
          content.pending.clear();
        } else {
          Folder& folder = disk.folders[open.folder];
          folder.durable = Current(folder);
          folder.pending.clear();
        }
        break;
      }
      case Kind::Close:
        disk.open.erase(change.fd);
        break;
      case Kind::Rename:
      case Kind::Link: {
        const std::optional<Entry> entry = Find(disk, change.path);
        if (!entry) break;
        const auto [fromFolder, fromName] = Split(change.path);
        const auto [toFolder, toName] = Split(change.to);
        const bool rename = change.kind == Kind::Rename;
        if (fromFolder == toFolder && rename) {
          ChangeNames(disk, toFolder, {{toName, entry}, {fromName, std::nullopt}});
        } else {
          ChangeNames(disk, toFolder, {{toName, entry}});
          if (rename) ChangeNames(disk, fromFolder, {{fromName, std::nullopt}});
        }
        break;
      }
      case Kind::Exchange: {
        const std::optional<Entry> a = Find(disk, change.path), b = Find(disk, change.to);
        const auto [folder, aName] = Split(change.path);
        ChangeNames(disk, folder, {{aName, b}, {Split(change.to).second, a}});
        break;
      }
      case Kind::Unlink: {
        const auto [folder, name] = Split(change.path);
        ChangeNames(disk, folder, {{name, std::nullopt}});
        break;
      }
      case Kind::MakeFolder: {
        const auto [folder, name] = Split(change.path);
        ChangeNames(disk, folder, {{name, Entry{}}});
        disk.folders[change.path];
        break;
      }
    }
  }

  // Every file's unsynced bytes all there or none, or one file's cut at every byte.
  void ForEachContentCut(const Disk& disk,
                         const std::function<void(const std::filesystem::path&)>& check,
                         const std::filesystem::path& scratch) const {
    std::vector<std::size_t> unsynced;
    for (std::size_t k = 0; k < disk.files.size(); ++k)
      if (!disk.files[k].pending.empty()) unsynced.push_back(k);
    std::vector<std::size_t> upTo(disk.files.size(), 0);
    const auto make = [&] {
      std::filesystem::remove_all(scratch);
      Make(disk, ".", scratch, upTo);
      check(scratch);
    };
    // All or none of each.
    for (std::size_t mask = 0; mask < (std::size_t{1} << unsynced.size()); ++mask) {
      for (std::size_t k = 0; k < unsynced.size(); ++k)
        upTo[unsynced[k]] = (mask >> k & 1) ? PendingBytes(disk.files[unsynced[k]]) + 1 : 0;
      make();
    }
    // One cut at each byte, the others all there. Inside a run of zeros written (room made
    // ahead) only its first and last byte: the cuts between leave the same bytes and fewer or
    // more zeros after them.
    for (const std::size_t cut : unsynced) {
      for (const std::size_t k : unsynced) upTo[k] = PendingBytes(disk.files[k]) + 1;
      const std::string written = PendingData(disk.files[cut]);
      for (std::size_t bytes = 1; bytes < written.size(); ++bytes) {
        if (bytes >= 2 && written[bytes - 2] == '\0' && written[bytes - 1] == '\0' &&
            written[bytes] == '\0')
          continue;
        upTo[cut] = bytes;
        make();
      }
    }
  }

  // The folder key of disk, with only what is on the disk, at to.
  static void Make(const Disk& disk, const std::string& key, const std::filesystem::path& to,
                   const std::vector<std::size_t>& upTo) {
    std::filesystem::create_directories(to);
    const auto folder = disk.folders.find(key);
    if (folder == disk.folders.end()) return;
    for (const auto& [name, entry] : folder->second.durable) {
      const std::string child = key == "." ? name : key + "/" + name;
      if (entry.file < 0)
        Make(disk, child, to / name, upTo);
      else
        WriteFile(to / name, Bytes(disk.files[static_cast<std::size_t>(entry.file)],
                                   upTo[static_cast<std::size_t>(entry.file)]));
    }
  }

  std::filesystem::path root_;
  Disk initial_;
  std::vector<Change> history_;
  storage::FileSystem& real_ = storage::PosixFileSystem();
};
