// SPDX-License-Identifier: GPL-3.0-or-later
// Every file a save replaces is kept: plain copies in Budget.backups (the newest 20), files
// read but not as Brindlow writes them as "-as-found", unreadable ones as Budget.bad, and
// the copies are hard links where the file system allows.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "storage/Backups.h"
#include "storage/BudgetFile.h"
#include "storage/BudgetFormat.h"
#include "storage/Clock.h"
#include "tests/storage/FaultyFileSystem.h"
#include "tests/storage/StorageFolder.h"
#include "tests/support/TestClock.h"

using namespace ledger;
using namespace storage;

namespace fs = std::filesystem;

namespace {

// The k-th of a run of different tables.
CategoryTable Numbered(int k) {
  return TableOf(1, 7.0f, {{"Save " + std::to_string(k), 1, 2, 7.0f}});
}

// Read from the clock the stamps are made from: std::time reads a coarser clock, which may
// still show the second before.
std::string NowStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

bool Digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
}

bool IsCopyName(std::string_view name, std::string_view ending) {
  constexpr std::string_view prefix = "Budget-";
  if (!name.starts_with(prefix) || !name.ends_with(ending)) return false;
  name.remove_prefix(prefix.size());
  name.remove_suffix(ending.size());
  if (name.size() < 15 || !Digits(name.substr(0, 8)) || name[8] != '-' ||
      !Digits(name.substr(9, 6)))
    return false;
  const std::string_view suffix = name.substr(15);
  return suffix.empty() || (suffix.front() == '-' && Digits(suffix.substr(1)));
}

class KeptCopiesTest : public StorageFolderTest {
 protected:
  // The names in Budget.backups of one kind: Budget-YYYYMMDD-HHMMSS, perhaps "-N", ending.
  std::vector<std::string> Backups(std::string_view ending) const {
    std::vector<std::string> names;
    if (!fs::exists(BackupsPath())) return names;
    for (const std::string& name : Entries(BackupsPath()))
      if (IsCopyName(name, ending)) names.push_back(name);
    return names;
  }

  // Starts a run on the folder, saves table and ends the run, as the program would.
  void RunAndSave(const CategoryTable& table, Clock& clock = SystemClock()) {
    DataFolder fileFolder{folder_, &PosixFileSystem(), &clock};
    BudgetFile file(folder_, PosixFileSystem(), clock);
    ASSERT_TRUE(LockFolder(fileFolder, file));
    CategoryTable loaded;
    file.LoadBudgetAtStart(loaded);
    file.WriteBudgetFile(table);
  }
};

constexpr std::string_view PlainEnding = ".dta";
constexpr std::string_view AsFoundEnding = "-as-found.dta";
constexpr std::string_view BadEnding = ".bad";

TEST_F(KeptCopiesTest, TheReplacedFileIsKeptAsAHardLinkStampedWithTheLocalTime) {
  WriteFile(DataPath(), FormatBudget(FoodAndRent));
  struct stat before {};
  ASSERT_EQ(::stat(DataPath().c_str(), &before), 0);
  const std::string earliest = NowStamp();
  RunAndSave(Numbered(1));
  const std::string latest = NowStamp();

  const std::vector<std::string> plain = Backups(PlainEnding);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(Entries(BackupsPath()), plain);
  const std::string stamp = plain[0].substr(7, 15);
  EXPECT_GE(stamp, earliest);
  EXPECT_LE(stamp, latest);
  struct stat kept {};
  ASSERT_EQ(::stat((BackupsPath() / plain[0]).c_str(), &kept), 0);
  EXPECT_EQ(kept.st_ino, before.st_ino);  // the same file: no byte copied
  EXPECT_EQ(ReadFile(BackupsPath() / plain[0]), FormatBudget(FoodAndRent));
}

TEST_F(KeptCopiesTest, WhereLinksAreRefusedTheCopyIsMadeByCopying) {
  for (const int refusal : {EPERM, EXDEV, EOPNOTSUPP}) {
    SCOPED_TRACE(refusal);
    fs::remove_all(BackupsPath());
    WriteFile(DataPath(), FormatBudget(FoodAndRent));
    FaultyFileSystem faulty;
    faulty.FailAt(Call::Link, 1, refusal);
    BudgetFile(folder_, faulty).WriteBudgetFile(Numbered(1));
    const std::vector<std::string> plain = Backups(PlainEnding);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(ReadFile(BackupsPath() / plain[0]), FormatBudget(FoodAndRent));
    EXPECT_EQ(ReadFile(DataPath()), FormatBudget(Numbered(1)));
  }
}

struct Damage {
  const char* what;
  std::string bytes;
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.what; }

std::string Without(std::string bytes, char c) {
  std::erase(bytes, c);
  return bytes;
}

const std::string Written = FormatBudget(FoodAndRent);

class DamagedButReadable : public KeptCopiesTest, public testing::WithParamInterface<Damage> {};

// Files the reader accepts without failure but that Brindlow did not write so: the save keeps
// them under a name of their own, never removed.
TEST_P(DamagedButReadable, IsKeptAsFoundAndOutlivesTheRetention) {
  WriteFile(DataPath(), GetParam().bytes);
  {
    BudgetFile file(folder_);
    CategoryTable table;
    file.ReadBudgetFile(table);  // reads without failure
    file.WriteBudgetFile(table);
  }
  const std::vector<std::string> asFound = Backups(AsFoundEnding);
  ASSERT_EQ(asFound.size(), 1u);
  EXPECT_EQ(ReadFile(BackupsPath() / asFound[0]), GetParam().bytes);
  EXPECT_TRUE(Backups(PlainEnding).empty());

  for (int k = 1; k <= 22; ++k) RunAndSave(Numbered(k));
  EXPECT_EQ(Backups(PlainEnding).size(), KeptPlainBackups);
  EXPECT_EQ(Backups(AsFoundEnding), asFound);
  EXPECT_EQ(ReadFile(BackupsPath() / asFound[0]), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Variants, DamagedButReadable,
                         testing::Values(Damage{"CR LF turned into LF", Without(Written, '\r')},
                                         Damage{"a Ctrl-Z in front", "\x1a" + Written},
                                         Damage{"cut short", Written.substr(0, 60)},
                                         Damage{"a zero-filled tail",
                                                Written + std::string(300, '\0')},
                                         Damage{"a changed count line", "1" + Written.substr(1)},
                                         Damage{"a hand-written plain number",
                                                CrLfLines({"1", "7", "Food", "10", "5", "14"})}));

// A second unreadable file does not take the first one's place: both stay.
TEST_F(KeptCopiesTest, TwoUnreadableFilesInARowAreBothKept) {
  const std::string first = CrLfLines({"1", "7", "Food", "12.5", "5", "7"});
  const std::string second = CrLfLines({"1", "7", "Rent", "400$", "5", "7"});
  WriteFile(DataPath(), first);
  RunAndSave(FoodAndRent);
  EXPECT_EQ(ReadFile(BadPath()), first);
  WriteFile(DataPath(), second);
  RunAndSave(FoodAndRent);
  EXPECT_EQ(ReadFile(BadPath()), second);
  const std::vector<std::string> bad = Backups(BadEnding);
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_EQ(ReadFile(BackupsPath() / bad[0]), first);

  for (int k = 1; k <= 22; ++k) RunAndSave(Numbered(k));
  EXPECT_EQ(Backups(BadEnding), bad);
  EXPECT_EQ(ReadFile(BadPath()), second);
}

// 25 saves after a first file: the 20 newest of the 25 replaced files stay, with every kept
// kind, and nothing else in the folder goes.
TEST_F(KeptCopiesTest, RetentionKeepsTheNewestTwentyPlainCopiesAndEveryKeptOne) {
  WriteFile(DataPath(), CrLfLines({"1", "7", "Food", "10", "5", "7"}));  // read, not as written
  RunAndSave(Numbered(0));
  WriteFile(BackupsPath() / "notes.txt", "mine");
  for (int k = 1; k <= 25; ++k) RunAndSave(Numbered(k));

  const std::vector<std::string> plain = Backups(PlainEnding);
  ASSERT_EQ(plain.size(), KeptPlainBackups);
  std::set<std::string> kept, expected;
  for (const std::string& name : plain) kept.insert(ReadFile(BackupsPath() / name));
  for (int k = 5; k <= 24; ++k) expected.insert(FormatBudget(Numbered(k)));
  EXPECT_EQ(kept, expected);
  EXPECT_EQ(Backups(AsFoundEnding).size(), 1u);
  EXPECT_EQ(ReadFile(BackupsPath() / "notes.txt"), "mine");
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(Numbered(25)));
}

using std::chrono::hours;
constexpr hours Year{24 * 365};

struct ClockCase {
  const char* what;
  hours (*offsetAtSave)(int k);  // of the clock from now, at save k of 30
  std::set<int> kept;            // the tables whose copies stay: save k keeps table k - 1
};

void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.what; }

class WrongClock : public KeptCopiesTest, public testing::WithParamInterface<ClockCase> {};

std::set<int> Range(int first, int last, std::set<int> more = {}) {
  for (int k = first; k <= last; ++k) more.insert(k);
  return more;
}

// Whatever the clock says at each save, the 20 newest copies stay, the one the last save made
// among them, and so does the newest of each day the names show.
TEST_P(WrongClock, KeepsTheNewestCopies) {
  TestClock clock;
  const auto start = std::chrono::system_clock::now();
  WriteFile(DataPath(), FormatBudget(Numbered(0)));
  for (int k = 1; k <= 30; ++k) {
    clock.now = start + GetParam().offsetAtSave(k);
    RunAndSave(Numbered(k), clock);
  }
  std::set<std::string> kept, expected;
  for (const std::string& name : Backups(PlainEnding)) kept.insert(ReadFile(BackupsPath() / name));
  for (const int k : GetParam().kept) expected.insert(FormatBudget(Numbered(k)));
  EXPECT_EQ(kept, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, WrongClock,
    testing::Values(ClockCase{"right", [](int) { return hours(0); }, Range(10, 29)},
                    // The copies of the first ten saves are of a later day than the rest: the
                    // newest of them stays for that day.
                    ClockCase{"set back two years after ten saves",
                              [](int k) { return k > 10 ? -2 * Year : hours(0); },
                              Range(10, 29, {9})},
                    ClockCase{"a year ahead for five saves, then corrected",
                              [](int k) { return k <= 5 ? Year : hours(0); }, Range(10, 29, {4})},
                    // Thirty days, each the newest of its own.
                    ClockCase{"a day further back at every save",
                              [](int k) { return hours(-24 * k); }, Range(0, 29)}));

// Saves over two years, some of them under a clock set wrong, pruned as each save prunes:
// which copies are left.
struct YearsCase {
  const char* what;
  // The date the clock shows at each save, as YYYYMMDD, in the order the saves were made.
  std::vector<std::string> (*stamps)();
  // The saves whose copies stay, counted from 0.
  std::set<int> (*kept)(const std::vector<std::string>& stamps);
};

void PrintTo(const YearsCase& c, std::ostream* out) { *out << c.what; }

// Every day of 2025 and 2026, one save each.
std::vector<std::string> EveryDayOfTwoYears() {
  std::vector<std::string> days;
  for (int year = 2025; year <= 2026; ++year)
    for (int month = 1; month <= 12; ++month) {
      static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      for (int day = 1; day <= lengths[month - 1]; ++day) {
        char text[40];
        std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
        days.push_back(text);
      }
    }
  return days;
}

// Two years of a save a day, then a busy evening of 25 saves on the clock's day.
std::vector<std::string> ThenABusyEvening(std::string evening) {
  std::vector<std::string> stamps = EveryDayOfTwoYears();
  stamps.insert(stamps.end(), 25, std::move(evening));
  return stamps;
}

// The last save with one of stamps among the saves, by the order they were made.
int LastSaveOn(const std::vector<std::string>& stamps, const std::string& date) {
  for (int k = static_cast<int>(stamps.size()) - 1; k >= 0; --k)
    if (stamps[static_cast<std::size_t>(k)] == date) return k;
  ADD_FAILURE() << "no save on " << date;
  return -1;
}

std::set<int> LastTwenty(const std::vector<std::string>& stamps) {
  const int count = static_cast<int>(stamps.size());
  return Range(count - 20, count - 1);
}

// The last save of each of the days of December 2026 from the 2nd on, and of each of the
// months of 2026 before it: with the evening's 20, what stays while the clock is right.
std::set<int> DecemberAndTheMonthsOf2026(const std::vector<std::string>& stamps,
                                         std::set<int> kept) {
  for (int day = 2; day <= 31; ++day)
    kept.insert(
        LastSaveOn(stamps, "202612" + std::string(day < 10 ? "0" : "") + std::to_string(day)));
  static constexpr const char* monthEnds[] = {"20260131", "20260228", "20260331", "20260430",
                                              "20260531", "20260630", "20260731", "20260831",
                                              "20260930", "20261031", "20261130"};
  for (const char* end : monthEnds) kept.insert(LastSaveOn(stamps, end));
  return kept;
}

class TwoYearsOfCopies : public KeptCopiesTest, public testing::WithParamInterface<YearsCase> {};

TEST_P(TwoYearsOfCopies, KeepTheNewestAndOneOfEachRecentDayAndMonth) {
  fs::create_directory(BackupsPath());
  const std::vector<std::string> stamps = GetParam().stamps();
  std::vector<std::string> names;
  for (std::size_t k = 0; k < stamps.size(); ++k) {
    std::string number = std::to_string(k + 1);
    KeptCopy kept{
        "Budget-" + stamps[k] + "-120000-" + std::string(6 - number.size(), '0') + number + ".dta",
        {}};
    WriteFile(BackupsPath() / kept.name, "copy " + std::to_string(k));
    for (const std::string& name : Entries(BackupsPath())) kept.folderNames.push_back(name);
    RemoveOldBackups(PosixFileSystem(), BackupsPath(), kept);
  }
  std::set<int> left;
  for (const std::string& name : Entries(BackupsPath()))
    left.insert(std::stoi(ReadFile(BackupsPath() / name).substr(5)));
  EXPECT_EQ(left, GetParam().kept(stamps));
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, TwoYearsOfCopies,
    testing::Values(YearsCase{"a save a day, clock right",
                              [] { return ThenABusyEvening("20261231"); },
                              [](const std::vector<std::string>& stamps) {
                                // The evening's 20 are the newest of 31 December too.
                                return DecemberAndTheMonthsOf2026(stamps, LastTwenty(stamps));
                              }},
                    YearsCase{"the evening's clock set back two years",
                              [] { return ThenABusyEvening("20241231"); },
                              [](const std::vector<std::string>& stamps) {
                                // The evening's copies are the oldest by date, and stay as the
                                // newest made; December's days (31 December's own save among them)
                                // and the months of 2026 stay beside them.
                                return DecemberAndTheMonthsOf2026(stamps, LastTwenty(stamps));
                              }},
                    YearsCase{"the evening's clock set a year ahead",
                              [] { return ThenABusyEvening("20271231"); },
                              [](const std::vector<std::string>& stamps) {
                                // The evening's day and month are the latest: one day and one month
                                // fewer of the true ones stay, and nothing of the evening goes.
                                std::set<int> kept =
                                    DecemberAndTheMonthsOf2026(stamps, LastTwenty(stamps));
                                kept.erase(LastSaveOn(stamps, "20261202"));
                                kept.erase(LastSaveOn(stamps, "20260131"));
                                return kept;
                              }},
                    YearsCase{"a week of 2026 under a clock a year ahead, then corrected",
                              [] {
                                std::vector<std::string> stamps = ThenABusyEvening("20261231");
                                for (std::size_t k = 400; k < 407; ++k)
                                  stamps[k][3] = '7';  // 2026 -> 2027
                                return stamps;
                              },
                              [](const std::vector<std::string>& stamps) {
                                // Those seven days of 2027 count among the 30 latest days and their
                                // month among the 12 latest months, so that the seven oldest days
                                // of December and the oldest month drop out; the week's true month
                                // keeps its last day's.
                                std::set<int> kept =
                                    DecemberAndTheMonthsOf2026(stamps, LastTwenty(stamps));
                                for (int day = 2; day <= 8; ++day)
                                  kept.erase(LastSaveOn(stamps, "2026120" + std::to_string(day)));
                                kept.erase(LastSaveOn(stamps, "20260131"));
                                for (std::size_t k = 400; k < 407; ++k)
                                  kept.insert(static_cast<int>(k));
                                return kept;
                              }}));

// Copies named before they were numbered count as older than every numbered one, whatever
// their stamp says; the kept kinds of old names stay, and so does everything not named so.
TEST_F(KeptCopiesTest, OldNamesAreRemovedFirstAndNumberingStartsAtOne) {
  fs::create_directory(BackupsPath());
  const std::vector<std::string> oldPlain = {
      "Budget-20240105-101500.dta", "Budget-20240105-101500-2.dta", "Budget-20991231-235959.dta"};
  for (const std::string& name : oldPlain) WriteFile(BackupsPath() / name, "old copy");
  WriteFile(BackupsPath() / "Budget-20240105-101500-as-found.dta", "old as found");
  WriteFile(BackupsPath() / "Budget-mine.dta", "not a copy's name");
  WriteFile(DataPath(), FormatBudget(Numbered(0)));

  RunAndSave(Numbered(1));
  const std::vector<std::string> first = Backups(PlainEnding);
  ASSERT_EQ(first.size(), 4u);
  EXPECT_TRUE(std::any_of(first.begin(), first.end(),
                          [](const std::string& name) { return name.ends_with("-000001.dta"); }));

  // Past the newest 20, an old name stays only as the newest copy of its day.
  for (int k = 2; k <= 20; ++k) RunAndSave(Numbered(k));
  const std::vector<std::string> plain = Backups(PlainEnding);
  ASSERT_EQ(plain.size(), KeptPlainBackups + 2);
  EXPECT_FALSE(fs::exists(BackupsPath() / oldPlain[0]));
  EXPECT_TRUE(fs::exists(BackupsPath() / oldPlain[1]));
  EXPECT_TRUE(fs::exists(BackupsPath() / oldPlain[2]));
  EXPECT_EQ(ReadFile(BackupsPath() / "Budget-20240105-101500-as-found.dta"), "old as found");
  EXPECT_EQ(ReadFile(BackupsPath() / "Budget-mine.dta"), "not a copy's name");
}

// The copy the running save made is never removed, even where the numbers in the folder
// would make it the oldest (copies numbered by hand, another program's).
TEST_F(KeptCopiesTest, PruningNeverRemovesTheCopyJustMade) {
  fs::create_directory(BackupsPath());
  auto name = [](int k) {
    std::string number = std::to_string(k);
    return "Budget-20260301-120000-" + std::string(6 - number.size(), '0') + number + ".dta";
  };
  KeptCopy kept{name(1), {}};
  for (int k = 1; k <= 22; ++k) {
    WriteFile(BackupsPath() / name(k), "copy");
    kept.folderNames.push_back(name(k));
  }
  RemoveOldBackups(PosixFileSystem(), BackupsPath(), kept);
  EXPECT_TRUE(fs::exists(BackupsPath() / name(1)));
  EXPECT_FALSE(fs::exists(BackupsPath() / name(2)));
  for (int k = 3; k <= 22; ++k) EXPECT_TRUE(fs::exists(BackupsPath() / name(k))) << k;
}

struct NotAFolder {
  const char* what;
  void (*place)(const fs::path& backups, const fs::path& elsewhere);
};

void PrintTo(const NotAFolder& c, std::ostream* out) { *out << c.what; }

class BackupsNotAFolder : public KeptCopiesTest, public testing::WithParamInterface<NotAFolder> {};

// Whatever stands at Budget.backups that is not a folder of its own, the save writes nothing
// through it, says so, and leaves the budget as it was.
TEST_P(BackupsNotAFolder, FailsTheSaveWithNothingWrittenThere) {
  const fs::path elsewhere = folder_ / "elsewhere";
  fs::create_directory(elsewhere);
  WriteFile(DataPath(), Written);
  GetParam().place(BackupsPath(), elsewhere);
  BudgetFile file(folder_);
  EXPECT_EQ(MessageOf([&] { file.WriteBudgetFile(Numbered(1)); }),
            "Budget.backups: Not a folder of this budget");
  EXPECT_EQ(ReadFile(DataPath()), Written);
  EXPECT_TRUE(Entries(elsewhere).empty());
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Budget.backups", "Budget.dta", "elsewhere"}));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BackupsNotAFolder,
    testing::Values(
        NotAFolder{"a file", [](const fs::path& backups,
                                const fs::path&) { WriteFile(backups, "a file in the way"); }},
        NotAFolder{"a link to another folder",
                   [](const fs::path& backups, const fs::path& elsewhere) {
                     fs::create_directory_symlink(elsewhere, backups);
                   }},
        NotAFolder{"a dangling link", [](const fs::path& backups, const fs::path& elsewhere) {
                     fs::create_directory_symlink(elsewhere / "gone", backups);
                   }}));

// A Budget.dta that is a link into another folder (a synced one): the save writes through it,
// the copies are kept beside the target, and the link stays.
TEST_F(KeptCopiesTest, ASymbolicLinkIsWrittenThroughAndStays) {
  const fs::path synced = folder_ / "synced";
  fs::create_directory(synced);
  WriteFile(synced / "budget.dta", Written);
  fs::create_symlink("synced/budget.dta", DataPath());
  RunAndSave(Numbered(1));
  EXPECT_TRUE(fs::is_symlink(DataPath()));
  EXPECT_EQ(fs::read_symlink(DataPath()), "synced/budget.dta");
  EXPECT_EQ(ReadFile(synced / "budget.dta"), FormatBudget(Numbered(1)));
  const std::vector<std::string> plain = Entries(synced / "Budget.backups");
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(ReadFile(synced / "Budget.backups" / plain[0]), Written);
  EXPECT_EQ(Entries(synced), (std::vector<std::string>{"Budget.backups", "budget.dta"}));
}

TEST_F(KeptCopiesTest, ALinkToAFileStillToBeMadeCreatesIt) {
  const fs::path synced = folder_ / "synced";
  fs::create_directory(synced);
  fs::create_symlink(synced / "budget.dta", DataPath());
  RunAndSave(FoodAndRent);
  EXPECT_TRUE(fs::is_symlink(DataPath()));
  EXPECT_EQ(ReadFile(synced / "budget.dta"), Written);
}

}  // namespace
