// SPDX-License-Identifier: GPL-3.0-or-later
// The program itself, on a display of its own (Xvfb) and typed at by keys (xdotool) as a person
// would, killed (SIGKILL) at a random moment of a scripted session of balance and budget edits,
// accounts added, undos and redos: the next start's Bring Back, then Exit with Save, leave
// Budget.dta, History.csv and Accounts.list as the session was after the last change it had
// kept, or after the one in progress. What each step leaves is worked out here, not read from
// the program.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ledger/CategoryTable.h"
#include "storage/BudgetFormat.h"
#include "storage/HistoryFile.h"
#include "storage/RecoveryFile.h"
#include "tests/support/Files.h"
#include "tests/support/TableBuilder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int Steps = 40;
constexpr int Kills = 8;
const std::array<const char*, 3> Names = {"Food", "Rent", "Car"};

std::uint64_t SeedOfRun() {
  if (const char* replay = std::getenv("BRINDLOW_SEED")) return std::strtoull(replay, nullptr, 10);
  return std::random_device{}();
}

// What a session holds after a step, as its files would after a save.
struct Session {
  std::array<ledger::Amount, 3> balance = {100, 200, 30};
  std::array<ledger::Amount, 3> budget = {50, 400, 60};
  std::vector<std::string> rows;      // "Edit,<name>,<change>,<balance>"
  std::vector<std::string> accounts;  // Accounts.list's lines
  bool operator==(const Session&) const = default;
};

std::string BudgetText(const Session& s) {
  const float periods[] = {7.0f, 30.5f, 14.0f};
  std::vector<Entry> rows;
  for (std::size_t i = 0; i < Names.size(); ++i)
    rows.push_back({Names[i], s.balance[i], s.budget[i], periods[i]});
  return storage::FormatBudget(TableOf(3, 7.0f, rows));
}

// The session as a failing check shows it: the budget, the rows and the accounts.
std::string Described(const Session& s) {
  std::string text = BudgetText(s);
  for (const std::string& row : s.rows) text += "row " + row + "\n";
  for (const std::string& account : s.accounts) text += account + "\n";
  return text;
}

// One step of the script: the cell it edits and its new value, or an account and its balance,
// or an undo or a redo.
struct Step {
  enum Kind { Balance, Budget, Account, Undo, Redo } kind;
  int row = 0;
  ledger::Amount value = 0;
};

// The session after each step of a script of Steps steps from seed, with the script: undo and
// redo only where there is something to take back or do again, every edit a change.
struct Script {
  std::vector<Step> steps;
  std::vector<Session> after;  // after[k]: after k steps
};

// Today as the program's clock gives it, the date of an account added.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  char text[11];
  std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&now));
  return text;
}

Script MakeScript(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  const std::string today = Today();
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  Script script;
  std::vector<Session> done = {Session{}};  // the session after each step not taken back
  std::size_t at = 0;                       // done[at] is in effect
  script.after.push_back(done[0]);
  for (int k = 1; k <= Steps; ++k) {
    Step step{};
    const int pick = below(10);
    if (pick < 2 && at > 0) {
      step.kind = Step::Undo;
      --at;
    } else if (pick < 3 && at + 1 < done.size()) {
      step.kind = Step::Redo;
      ++at;
    } else {
      Session next = done[at];
      step.row = below(3);
      if (pick < 7) {
        step.kind = Step::Balance;
        const int old = next.balance[step.row];
        do step.value = static_cast<ledger::Amount>(below(500));
        while (step.value == old);
        next.balance[step.row] = step.value;
        next.rows.push_back(std::string("Edit,") + Names[step.row] + "," +
                            std::to_string(step.value - old) + "," + std::to_string(step.value));
      } else if (pick < 9) {
        step.kind = Step::Budget;
        const int old = next.budget[step.row];
        do step.value = static_cast<ledger::Amount>(1 + below(500));
        while (step.value == old);
        next.budget[step.row] = step.value;
      } else {
        step.kind = Step::Account;
        step.value = static_cast<ledger::Amount>(below(900));
        next.accounts.push_back("Account,,Account " + std::to_string(k) + ",bank," +
                                std::to_string(step.value) + ".5," + today);
      }
      done.resize(at + 1);
      done.push_back(next);
      ++at;
    }
    script.steps.push_back(step);
    script.after.push_back(done[at]);
  }
  return script;
}

// A display of the test's own, and the programs on it.
class ProgramKillTest : public testing::Test {
 protected:
  void SetUp() override {
    root = FreshFolder("program-kill");
    fs::create_directories(root / "runtime");
    fs::permissions(root / "runtime", fs::perms::owner_all);
    // Xvfb picks a display no one uses and writes its number once it takes clients.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    xvfb = Spawn(root, {"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                        "1024x768x24", "-nolisten", "tcp"});
    ::close(ready[1]);
    std::string number;
    for (char c; ::read(ready[0], &c, 1) == 1 && c != '\n';) number += c;
    ::close(ready[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    // The program draws on that display, whatever platform the other tests run on.
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  void TearDown() override {
    if (program > 0) End(program);
    if (xvfb > 0) End(xvfb);
    fs::remove_all(root);
  }

  static pid_t Spawn(const fs::path& where, std::vector<std::string> command) {
    std::cout.flush();
    const pid_t child = ::fork();
    if (child == 0) {
      if (::chdir(where.c_str()) != 0) ::_exit(126);
      std::vector<char*> argv;
      for (std::string& word : command) argv.push_back(word.data());
      argv.push_back(nullptr);
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    return child;
  }
  static void End(pid_t& child) {
    if (child <= 0) return;  // never kill(-1): that is every process
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    child = -1;
  }

  // Runs xdotool with words; true when it succeeded.
  static bool X(const std::string& words) {
    return std::system(("timeout 20 xdotool " + words + " >/dev/null 2>&1").c_str()) == 0;
  }
  // Waits for a window of that title and gives it the keyboard.
  static bool Focus(const std::string& title) {
    return X("search --sync --onlyvisible --name '" + title + "' windowfocus --sync");
  }

  // Starts the program in folder, as the launcher does in the data folder.
  void StartProgram(const fs::path& folder) {
    ::setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    program = Spawn(folder, {BRINDLOW_PROGRAM_FILE});
  }

  // The changes Budget.recovery holds whole: its size tells nothing, as it keeps room ahead.
  static std::uint64_t RecordsKept(const fs::path& folder) {
    const auto kept = storage::ParseRecovery(ReadFile(folder / "Budget.recovery"));
    return kept ? kept->records : 0;
  }

  // Types step into the work window up to its last key, the one that makes the change, which
  // it returns; nothing when the program did not answer as a person would see it do.
  std::optional<std::string> Prepare(const Step& step) {
    // With no window manager, a window is active again after a dialog only once it is given
    // the keyboard; menus and shortcuts wait for that.
    if (!Focus("^Brindlow: Budget Data$")) return std::nullopt;
    switch (step.kind) {
      case Step::Balance:
      case Step::Budget: {
        // From the first category's name, which Ctrl+Home picks, to the cell by the arrows.
        std::string keys = step.kind == Step::Balance ? "ctrl+Home Right" : "ctrl+Home Right Right";
        for (int i = 0; i < step.row; ++i) keys += " Down";
        if (!X("key --delay 15 " + keys + " Return") ||
            !Focus(step.kind == Step::Balance ? "^New Balance" : "^New Budget") ||
            !X("key ctrl+a") || !X("type --delay 10 " + std::to_string(step.value)))
          return std::nullopt;
        return "Return";
      }
      case Step::Account: {
        // The menu opens before its item's key counts.
        if (!X("key alt+b")) return std::nullopt;
        std::this_thread::sleep_for(300ms);
        const std::string name = "Account " + std::to_string(&step - &script.steps[0] + 1);
        if (!X("key a") || !Focus("^Brindlow: Accounts$") || !X("key alt+n") ||
            !X("type --delay 10 '" + name + "'") || !X("key alt+b") ||
            !X("type --delay 10 " + std::to_string(step.value) + ".5") || !X("key alt+a"))
          return std::nullopt;
        // A button's access key clicks it a moment later, as if it were pressed: only then
        // may Escape close the window, which makes the change.
        std::this_thread::sleep_for(300ms);
        return "Escape";
      }
      case Step::Undo:
        return "ctrl+z";
      case Step::Redo:
        return "ctrl+y";
    }
    return std::nullopt;
  }

  // Types step; true once the change it makes is in Budget.recovery.
  bool Type(const Step& step, const fs::path& folder) {
    const std::uint64_t before = RecordsKept(folder);
    const std::optional<std::string> last = Prepare(step);
    if (!last || !X("key " + *last)) return false;
    for (int i = 0; i < 500; ++i) {
      if (RecordsKept(folder) != before) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  // A fresh folder with the session's budget, its program started and its work window open.
  fs::path StartSession(int run) {
    const fs::path folder = root / ("run" + std::to_string(run));
    fs::create_directories(folder);
    WriteFile(folder / "Budget.dta", BudgetText(Session{}));
    StartProgram(folder);
    EXPECT_TRUE(Focus("^Title Page$"));
    EXPECT_TRUE(X("key Tab space"));
    EXPECT_TRUE(Focus("^Brindlow: Budget Data$"));
    // The keys go to the categories from now on: a click on the first one's name.
    EXPECT_TRUE(
        X("search --sync --onlyvisible --name '^Brindlow: Budget Data$' mousemove --window %1 48 "
          "50 click 1"));
    return folder;
  }

  // The next start in folder: Bring Back, then Exit with Save; what the files then hold.
  Session BroughtBackAndSaved(const fs::path& folder) {
    // Killed before its first change was kept, or with every change undone: nothing to offer,
    // the saved budget stands.
    const auto left = storage::ParseRecovery(ReadFile(folder / "Budget.recovery"));
    if (!left || left->changes == 0) return Read(folder);
    StartProgram(folder);
    EXPECT_TRUE(Focus("^Brindlow$")) << "no offer to bring the session back";
    EXPECT_TRUE(X("key Return"));
    EXPECT_TRUE(Focus("^Brindlow: Budget Data$"));
    EXPECT_TRUE(X("key alt+e"));
    int status = 0;
    for (int i = 0; i < 1000 && ::waitpid(program, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(10ms);
    if (::waitpid(program, &status, WNOHANG) == 0) End(program);
    program = -1;
    EXPECT_FALSE(fs::exists(folder / "Budget.recovery")) << "the save did not land";
    return Read(folder);
  }

  static Session Read(const fs::path& folder) {
    Session s;
    const ledger::CategoryTable table = storage::ParseBudget(ReadFile(folder / "Budget.dta"));
    for (int i = 1; i <= std::min<int>(table.CatCount, 3); ++i) {
      s.balance[i - 1] = table.CatBalance[i];
      s.budget[i - 1] = table.CatBudget[i];
    }
    for (const ledger::HistoryRow& row : storage::ParseHistory(ReadFile(folder / "History.csv")))
      s.rows.push_back(std::string(ledger::ActionName(row.Action)) + "," + row.Category + "," +
                       std::to_string(row.Change) + "," + std::to_string(row.Balance));
    const std::string accounts = ReadFile(folder / "Accounts.list");
    for (std::size_t at = 0, end; (end = accounts.find("\r\n", at)) != std::string::npos;
         at = end + 2)
      s.accounts.push_back(accounts.substr(at, end - at));
    return s;
  }

  fs::path root;
  pid_t xvfb = -1, program = -1;
  Script script;
};

TEST_F(ProgramKillTest, BringBackAfterAKillGivesTheSessionAsItsLastKeptChangeLeftIt) {
  const std::uint64_t seed = SeedOfRun();
  std::cout << "program kill seed " << seed << " (BRINDLOW_SEED=" << seed << " replays it)\n";
  RecordProperty("seed", std::to_string(seed));
  script = MakeScript(seed);

  std::mt19937_64 random(seed);
  int after = 0;  // kills that fell once the change being made was kept
  for (int run = 0; run <= Kills; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    // The first run goes to the end; each later one is killed after a step picked at random,
    // within its next step.
    const int target = run == 0 ? Steps : static_cast<int>(random() % Steps);
    const fs::path folder = StartSession(run);
    int kept = 0;
    for (const Step& step : script.steps) {
      if (kept == target) break;
      ASSERT_TRUE(Type(step, folder)) << "step " << kept + 1 << " was not kept";
      ++kept;
    }
    if (kept < Steps) {
      // The next step typed to its last key, and the kill within the moment it makes the
      // change.
      const std::optional<std::string> last = Prepare(script.steps[static_cast<std::size_t>(kept)]);
      ASSERT_TRUE(last) << "step " << kept + 1 << " could not be typed";
      // The key sent without waiting for xdotool, which takes some milliseconds to start.
      const pid_t key = Spawn(root, {"xdotool", "key", *last});
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
      End(program);
      ::waitpid(key, nullptr, 0);
    } else {
      End(program);
    }
    const Session seen = BroughtBackAndSaved(folder);
    const Session& last = script.after[static_cast<std::size_t>(kept)];
    const Session& inProgress = script.after[static_cast<std::size_t>(std::min(kept + 1, Steps))];
    if (seen != last) ++after;
    EXPECT_TRUE(seen == last || seen == inProgress)
        << "after " << kept << " steps kept, the files hold\n"
        << Described(seen) << "not\n"
        << Described(last);
  }
  std::cout << after << " of " << Kills
            << " kills fell once the change being made was kept, the others before\n";
}

}  // namespace
