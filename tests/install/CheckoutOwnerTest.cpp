// SPDX-License-Identifier: GPL-3.0-or-later
// The test and run commands as root in another user's checkout: they build as that user, or
// refuse with one sentence when the owner has no account; in root's own checkout (CI) and
// for any other user they run as the caller.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/support/Files.h"

namespace fs = std::filesystem;

namespace {

struct ScriptRun {
  int status = -1;
  std::string output;
};

// Runs the script of a copy of the checkout's scripts folder in folder, as the caller.
ScriptRun RunAsOwner(const fs::path& folder, const std::string& command) {
  ScriptRun run;
  const std::string line =
      "'" + (folder / "scripts/as-checkout-owner").string() + "' " + command + " 2>&1";
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

struct Owner {
  const char* name;
  uid_t uid;
  int status;
  const char* output;
};

void PrintTo(const Owner& owner, std::ostream* out) { *out << owner.name; }

class CheckoutOwner : public ::testing::TestWithParam<Owner> {};

TEST_P(CheckoutOwner, TheCommandRunsAsTheCheckoutsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give the checkout to another user";
  const fs::path checkout = FreshFolder("checkout-owner");
  fs::permissions(checkout, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  fs::create_directories(checkout / "scripts");
  fs::copy_file(fs::path(BRINDLOW_SOURCE_DIR) / "scripts/as-checkout-owner",
                checkout / "scripts/as-checkout-owner");
  ASSERT_EQ(::chown(checkout.c_str(), GetParam().uid, GetParam().uid), 0);
  const ScriptRun run = RunAsOwner(checkout, "id -u");
  EXPECT_EQ(run.status, GetParam().status) << run.output;
  EXPECT_EQ(run.output, GetParam().output);
  fs::remove_all(checkout);
}

INSTANTIATE_TEST_SUITE_P(
    AsRoot, CheckoutOwner,
    testing::Values(Owner{"Root", 0, 0, "0\n"}, Owner{"Nobody", 65534, 0, "65534\n"},
                    Owner{"NoAccount", 4242, 1,
                          "id: the checkout belongs to user id 4242, who has no account here; "
                          "run scripts/install-deps as root, then this command as that user.\n"}),
    [](const testing::TestParamInfo<Owner>& param) { return param.param.name; });

}  // namespace
