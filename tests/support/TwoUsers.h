// SPDX-License-Identifier: GPL-3.0-or-later
// Two real local users of one group, made for a test by useradd and removed after it, and code
// run as one of them in a child process: a household that shares a budget folder.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

class TwoUsers {
 public:
  // Creates the users; Ready() is false, with Why() telling, where that cannot be done (not
  // root, no useradd).
  TwoUsers();
  ~TwoUsers();
  TwoUsers(const TwoUsers&) = delete;
  TwoUsers& operator=(const TwoUsers&) = delete;

  bool Ready() const { return ready_; }
  const std::string& Why() const { return why_; }

  uid_t Victim() const { return victim_; }
  uid_t Other() const { return other_; }
  // The group both belong to, the one of a shared budget folder.
  gid_t Group() const { return group_; }

  // Starts a child process as user that runs action and, when it returns true, stays until
  // Stop: a process of that user's holding what action took (a lock). -1 when action failed.
  pid_t StartAs(uid_t user, const std::function<bool()>& action) const;
  static void Stop(pid_t child);

  // Runs action in a child process as user (in the shared group, with umask 022) and returns
  // the text it returned; "child failed: ..." when it threw or died.
  std::string RunAs(uid_t user, const std::function<std::string()>& action) const;

 private:
  bool ready_ = false;
  std::string why_;
  std::string victimName_, otherName_;
  uid_t victim_ = 0, other_ = 0;
  gid_t group_ = 0;
};
