// SPDX-License-Identifier: GPL-3.0-or-later
// useradd and userdel through the shell, retried while another test holds the account files'
// lock; the child drops root with setgroups, setgid and setuid before it runs the action.
#include "tests/support/TwoUsers.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

namespace {

constexpr const char* SharedGroup = "users";
// useradd refuses at once while another holds the lock of /etc/passwd.
constexpr int AccountAttempts = 100;

bool RunShell(const std::string& command) {
  for (int attempt = 0; attempt < AccountAttempts; ++attempt) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool AddUser(const std::string& name, uid_t& uid) {
  if (!RunShell("useradd --no-create-home --no-user-group --gid " + std::string(SharedGroup) +
                " --shell /usr/sbin/nologin " + name))
    return false;
  const passwd* entry = ::getpwnam(name.c_str());
  if (entry == nullptr) return false;
  uid = entry->pw_uid;
  return true;
}

}  // namespace

TwoUsers::TwoUsers() {
  if (::geteuid() != 0) {
    why_ = "needs root, to create two users";
    return;
  }
  const group* shared = ::getgrnam(SharedGroup);
  if (shared == nullptr || ::access("/usr/sbin/useradd", X_OK) != 0) {
    why_ = "needs useradd and the group users";
    return;
  }
  group_ = shared->gr_gid;
  const std::string stem = "brw" + std::to_string(::getpid());
  victimName_ = stem + "v";
  otherName_ = stem + "o";
  if (!AddUser(victimName_, victim_) || !AddUser(otherName_, other_)) {
    why_ = "useradd failed";
    return;
  }
  ready_ = true;
}

TwoUsers::~TwoUsers() {
  for (const std::string* name : {&victimName_, &otherName_})
    if (!name->empty() && ::getpwnam(name->c_str()) != nullptr) RunShell("userdel " + *name);
}

pid_t TwoUsers::StartAs(uid_t user, const std::function<bool()>& action) const {
  std::array<int, 2> ready{};
  if (::pipe(ready.data()) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    const gid_t groups[] = {group_};
    if (::setgroups(1, groups) != 0 || ::setgid(group_) != 0 || ::setuid(user) != 0 || !action())
      ::_exit(1);
    const char held = 1;
    if (::write(ready[1], &held, 1) != 1) ::_exit(2);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char byte = 0;
  const bool started = child > 0 && ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  if (!started && child > 0) ::waitpid(child, nullptr, 0);
  return started ? child : -1;
}

void TwoUsers::Stop(pid_t child) {
  if (child <= 0) return;
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

std::string TwoUsers::RunAs(uid_t user, const std::function<std::string()>& action) const {
  std::array<int, 2> pipe{};
  if (::pipe(pipe.data()) != 0) return "child failed: no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    std::string result;
    int status = 0;
    try {
      const gid_t groups[] = {group_};
      if (::setgroups(1, groups) != 0 || ::setgid(group_) != 0 || ::setuid(user) != 0)
        throw std::runtime_error("cannot become the user");
      ::umask(022);
      result = action();
    } catch (const std::exception& error) {
      result = std::string("child failed: ") + error.what();
      status = 1;
    }
    const ssize_t ignored = ::write(pipe[1], result.data(), result.size());
    static_cast<void>(ignored);
    ::_exit(status);
  }
  ::close(pipe[1]);
  std::string result;
  std::array<char, 4096> buffer;
  for (ssize_t got; (got = ::read(pipe[0], buffer.data(), buffer.size())) > 0;)
    result.append(buffer.data(), static_cast<std::size_t>(got));
  ::close(pipe[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return "child failed: died";
  return result;
}
