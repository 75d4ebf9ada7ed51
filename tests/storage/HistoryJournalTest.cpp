// SPDX-License-Identifier: GPL-3.0-or-later
// History.journal: its reader at every cut, a save stopped after each of its file calls and
// the start after it, a History.csv that cannot be written for every cause and then can, and
// the side files committed with the budget.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "storage/BudgetFile.h"
#include "storage/BudgetFormat.h"
#include "storage/HistoryFile.h"
#include "storage/HistoryJournal.h"
#include "tests/storage/FaultyFileSystem.h"
#include "tests/storage/StorageFolder.h"
#include "tests/support/HistoryRows.h"

using namespace ledger;
using namespace storage;

namespace fs = std::filesystem;

namespace {

// Written out here because FormatHistoryRows gives rows alone; the expected files are this line
// followed by its output.
const std::string Header = "Time,Action,Category,Amount,Balance,Total\r\n";
// Has to differ from FoodAndRent, the table SetUp writes: comparing Budget.dta with the two is how
// the tests tell whether a save landed.
const CategoryTable Saved = TableOf(2, 30.5f, {{"Food", 125, 50, 7.0f}, {"Rent", -15, 400, 30.5f}});

// Time and action are fixed and the total stays empty, so rows differ by name, change and balance
// alone.
HistoryRow Row(std::string name, std::int32_t change, Amount balance) {
  return {"2026-03-02T08:15:00", HistoryAction::Deposit, std::move(name), change, balance, {}};
}

const std::vector<HistoryRow> Before = {Row("Food", 20, 120)};
// A row of an imported line, with the columns that only such rows have.
HistoryRow LineRow() {
  HistoryRow row = Row("Food", -4, 116);
  row.Action = HistoryAction::Expense;
  row.Date = "2026-02-28";
  row.Payee = "Caf\xC3\xA9 Kranz, Mitte";
  row.Import = "DE02 id 7";
  return row;
}
const std::vector<HistoryRow> Session = {Row("Food", 5, 125), Row("Rent, flat", 0, -15)};
// A side file before the session's save and as that save has it.
const std::string OldLines = "line 1\r\n";
const std::string NewLines = "line 1\r\nline 2\r\n";
const SideFileContents SessionFiles = {{"Import.lines", NewLines}};

// Takes the first list by value, so the shared constants passed in stay as they are.
std::vector<HistoryRow> Joined(std::vector<HistoryRow> first, const std::vector<HistoryRow>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

class HistoryJournalTest : public StorageFolderTest {
 protected:
  void SetUp() override {
    StorageFolderTest::SetUp();
    WriteFile(DataPath(), FormatBudget(FoodAndRent));
    WriteFile(HistoryPath(), Header + FormatHistoryRows(Before));
    WriteFile(LinesPath(), OldLines);
  }

  fs::path LinesPath() const { return folder_ / "Import.lines"; }

  fs::path HistoryPath() const { return folder_ / "History.csv"; }
  fs::path JournalPath() const { return folder_ / "History.journal"; }

  // A program's start: the load, which settles what a journal holds.
  void Start(FileSystem& fs = PosixFileSystem()) {
    // The loaded table is dropped: the tests look at what the start leaves on disk.
    BudgetFile file(folder_, fs);
    CategoryTable table;
    file.LoadBudgetAtStart(table);
  }

  // Saves the session's rows with Saved through fs, after a start-up read through it;
  // stopAfter: the number of file calls of the save after which it stops (-1: none).
  // The failure of History.csv when the save returned.
  std::optional<EInOutError> Save(FaultyFileSystem& faulty, int stopAfter = -1) {
    BudgetFile file(folder_, faulty);
    CategoryTable table;
    file.ReadBudgetFile(table);
    if (stopAfter >= 0) faulty.StopAfter(faulty.Calls() + stopAfter);
    HistoryJournal journal(folder_, faulty);
    try {
      return SaveBudgetWithHistory(file, journal, Saved, Session, SessionFiles);
    } catch (const EInOutError&) {
      return std::nullopt;
    }
  }

  // The number of file calls a save makes up to and including the rename of Budget.dta.
  int CallsToTheBudgetsRename() {
    FaultyFileSystem counting;
    Save(counting);
    int renameAt = -1;
    for (std::size_t i = 0; i < counting.log.size(); ++i)
      if ((counting.log[i].call == Call::Exchange || counting.log[i].call == Call::Rename) &&
          counting.log[i].path == DataPath())
        renameAt = static_cast<int>(i) + 1;
    return renameAt;
  }

  // A save of the session stopped right after the budget's rename, over the old table and
  // History.csv as `history`: the journal is all that has the rows.
  void SaveStoppedAfterTheRename(int renameAt, const std::string& history) {
    WriteFile(DataPath(), FormatBudget(FoodAndRent));
    WriteFile(HistoryPath(), history);
    WriteFile(LinesPath(), OldLines);
    fs::remove_all(BackupsPath());
    FaultyFileSystem saving;
    saving.StopAfter(renameAt);  // counted from the save's first call, its read included
    Save(saving);
    ASSERT_TRUE(fs::exists(JournalPath()));
    ASSERT_EQ(ReadFile(DataPath()), FormatBudget(Saved));
  }

  // A start through a file system that stops after `stop` calls; whether it ran to its end.
  bool StartStoppedAfter(int stop) {
    FaultyFileSystem starting;
    starting.StopAfter(stop);
    Start(starting);
    return !starting.Stopped();
  }

  // Budget.dta holds the old table or Saved, and History.csv and the side file those of
  // exactly that.
  void ExpectRowsMatchTheBudget(const std::string& when) {
    const CategoryTable onDisk = ParseBudget(ReadFile(DataPath()));
    const bool landed = onDisk == Saved;
    ASSERT_TRUE(landed || onDisk == FoodAndRent) << when << ": Budget.dta is neither table";
    EXPECT_EQ(HistoryFile(folder_).Read(), landed ? Joined(Before, Session) : Before) << when;
    EXPECT_EQ(ReadFile(LinesPath()), landed ? NewLines : OldLines) << when;
  }
};

TEST(JournalFormat, ReadsBackWhatItWroteAndNothingCutOrChanged) {
  const Journal journal{BudgetMark{412, 0x0123456789abcdefULL},
                        4096,
                        {Row("Caf\xE9", 1, 2), LineRow()},
                        Session,
                        BudgetMark{97, 0xfedcba9876543210ULL},
                        1,
                        {{"Import.rules", "Currency,EUR\r\nEnd 1\r\n"}},
                        {{"Import.lines", std::string("a\0\r\nb\r", 6)}, {"Import.rules", ""}}};
  const std::string bytes = FormatJournal(journal);
  ASSERT_EQ(ParseJournal(bytes), journal);
  EXPECT_EQ(ParseJournal(FormatJournal(Journal{})), Journal{});
  // A journal of rows alone is spelled as before side files existed.
  Journal rowsAlone;
  rowsAlone.Landed = Session;
  EXPECT_EQ(FormatJournal(rowsAlone).find("Files"), std::string::npos);
  for (std::size_t cut = 0; cut < bytes.size(); ++cut)
    ASSERT_EQ(ParseJournal(bytes.substr(0, cut)), std::nullopt) << "cut at byte " << cut;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    ASSERT_EQ(ParseJournal(changed), std::nullopt) << "byte " << at << " changed";
  }
  EXPECT_EQ(ParseJournal(bytes + "x"), std::nullopt);
}

TEST(JournalFormat, NamesOnlyTheSideFilesOfTheBudget) {
  // A journal that names another file (where a damaged or planted journal could send a write)
  // does not read, its digest right as it is.
  for (const char* name : {"Budget.dta", "../Import.lines", "Import.lines.tmp", "Import", ""}) {
    Journal journal;
    journal.LandedFiles = {{name, "x"}};
    EXPECT_EQ(ParseJournal(FormatJournal(journal)), std::nullopt) << name;
  }
}

TEST_F(HistoryJournalTest, ASideFileThatCannotBeWrittenWaitsWithTheRowsAndIsReadFromTheJournal) {
  fs::create_directory(folder_ / "Import.lines.tmp");
  FaultyFileSystem plain;
  const std::optional<EInOutError> failure = Save(plain);
  ASSERT_NE(failure, std::nullopt);
  EXPECT_EQ(std::string(failure->what()).rfind("Import.lines: ", 0), 0u) << failure->what();
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(Saved));
  EXPECT_EQ(ReadFile(LinesPath()), OldLines);
  EXPECT_EQ(HistoryJournal(folder_).SavedSideFile("Import.lines"), NewLines);
  EXPECT_EQ(HistoryJournal(folder_).SavedSideFile("Import.rules"), std::nullopt);

  fs::remove(folder_ / "Import.lines.tmp");
  Start();
  ExpectRowsMatchTheBudget("after the start that could write it");
  EXPECT_FALSE(fs::exists(JournalPath()));
}

TEST_F(HistoryJournalTest, ASaveLeavesTheRowsInHistoryAndNoJournal) {
  FaultyFileSystem plain;
  EXPECT_EQ(Save(plain), std::nullopt);
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(Saved));
  EXPECT_EQ(ReadFile(HistoryPath()), Header + FormatHistoryRows(Joined(Before, Session)));
  EXPECT_EQ(ReadFile(LinesPath()), NewLines);
  EXPECT_FALSE(fs::exists(JournalPath()));
  EXPECT_FALSE(fs::exists(folder_ / "Import.lines.tmp"));
}

TEST_F(HistoryJournalTest, ASaveReadsNeitherTheJournalNorTheBudgetBackAfterWritingThem) {
  FaultyFileSystem logged;
  ASSERT_EQ(Save(logged), std::nullopt);
  std::size_t journalWritten = 0, budgetRenamed = 0;
  for (std::size_t i = 0; i < logged.log.size(); ++i) {
    const LoggedCall& call = logged.log[i];
    if (call.call == Call::Rename && call.path == JournalPath()) journalWritten = i;
    if ((call.call == Call::Exchange || call.call == Call::Rename) && call.path == DataPath())
      budgetRenamed = i;
  }
  ASSERT_GT(journalWritten, 0u);
  ASSERT_GT(budgetRenamed, journalWritten);
  for (std::size_t i = journalWritten; i < logged.log.size(); ++i) {
    const LoggedCall& call = logged.log[i];
    if (call.call != Call::Open) continue;
    EXPECT_NE(call.path, JournalPath()) << "the journal opened again at call " << i;
    EXPECT_FALSE(i > budgetRenamed && call.path == DataPath())
        << "Budget.dta opened again at call " << i;
  }
  EXPECT_EQ(ReadFile(HistoryPath()), Header + FormatHistoryRows(Joined(Before, Session)));
  EXPECT_EQ(ReadFile(LinesPath()), NewLines);
  EXPECT_FALSE(fs::exists(JournalPath()));
}

// A session long enough for the journal's digest to be worked out while its rows are written:
// the journal holds the bytes of its whole format, and History.csv the rows once.
TEST_F(HistoryJournalTest, ALongSessionsJournalHoldsTheBytesOfItsFormat) {
  std::vector<HistoryRow> rows;
  for (int k = 0; k < 30'000; ++k)
    rows.push_back(Row("Category " + std::to_string(k % 100), k % 50, k % 300));
  const std::uint64_t historySize = fs::file_size(HistoryPath());
  std::string written;
  FaultyFileSystem faulty;
  faulty.beforeExchange = [&] { written = ReadFile(JournalPath()); };
  BudgetFile file(folder_, faulty);
  CategoryTable table;
  file.ReadBudgetFile(table);
  HistoryJournal journal(folder_, faulty);
  ASSERT_EQ(SaveBudgetWithHistory(file, journal, Saved, rows), std::nullopt);
  Journal expected;
  expected.Budget = MarkOf(FormatBudget(Saved));
  expected.HistorySize = historySize;
  expected.Pending = rows;
  ASSERT_GT(written.size(), std::size_t{1} << 20);
  EXPECT_EQ(written, FormatJournal(expected));
  EXPECT_EQ(ReadFile(HistoryPath()), Header + FormatHistoryRows(Joined(Before, rows)));
  EXPECT_FALSE(fs::exists(JournalPath()));
}

TEST_F(HistoryJournalTest, RowsAddedByAnotherProgramDuringTheSaveComeBeforeTheSessionsOnce) {
  const std::string added = FormatHistoryRows({Row("Car", 1, 1)});
  FaultyFileSystem faulty;
  faulty.beforeExchange = [&] { WriteFile(HistoryPath(), ReadFile(HistoryPath()) + added); };
  EXPECT_EQ(Save(faulty), std::nullopt);
  EXPECT_EQ(ReadFile(HistoryPath()),
            Header + FormatHistoryRows(Before) + added + FormatHistoryRows(Session));
  EXPECT_FALSE(fs::exists(JournalPath()));
}

TEST_F(HistoryJournalTest, ASaveStoppedAfterAnyFileCallKeepsEveryRowWithItsBudgetOnce) {
  const std::string budget = ReadFile(DataPath()), history = ReadFile(HistoryPath());
  int landedStops = 0, journalLeft = 0;
  for (int stop = 0;; ++stop) {
    WriteFile(DataPath(), budget);
    WriteFile(HistoryPath(), history);
    WriteFile(LinesPath(), OldLines);
    fs::remove(JournalPath());
    fs::remove_all(BackupsPath());
    FaultyFileSystem faulty;
    Save(faulty, stop);
    const bool finished = !faulty.Stopped();
    landedStops += ReadFile(DataPath()) == FormatBudget(Saved);
    journalLeft += fs::exists(JournalPath());
    for (int start = 1; start <= 2; ++start) {
      Start();
      ExpectRowsMatchTheBudget("stopped after call " + std::to_string(stop) + ", start " +
                               std::to_string(start));
    }
    EXPECT_FALSE(fs::exists(JournalPath()));
    if (HasFailure() || finished) break;
  }
  // Stops before and after the budget's rename, some with the journal still there.
  EXPECT_GT(landedStops, 1);
  EXPECT_GT(journalLeft, 1);
}

TEST_F(HistoryJournalTest, AStartStoppedAfterAnyFileCallIsFinishedByTheNextOnce) {
  const std::string history = ReadFile(HistoryPath());
  const int renameAt = CallsToTheBudgetsRename();
  ASSERT_GT(renameAt, 0);
  for (int stop = 0;; ++stop) {
    SaveStoppedAfterTheRename(renameAt, history);
    const bool finished = StartStoppedAfter(stop);
    for (int start = 1; start <= 2; ++start) {
      Start();
      ExpectRowsMatchTheBudget("start stopped after call " + std::to_string(stop));
    }
    if (HasFailure() || finished) break;
  }
}

// History.csv changed by hand while the rows waited in the journal: the start finds it other
// than the journal says, sends the rows after what it holds now and must record that before
// it appends, or a start stopped after the append writes them a second time.
TEST_F(HistoryJournalTest, AStartStoppedAfterAnyFileCallAfterHistoryChangedWritesTheRowsOnce) {
  const std::string history = ReadFile(HistoryPath());
  const int renameAt = CallsToTheBudgetsRename();
  ASSERT_GT(renameAt, 0);
  const std::vector<std::pair<std::string, std::string>> changes{
      {"a row added", history + FormatHistoryRows({Row("Car", 7, 7)})},
      {"cut to its header", Header}};
  for (const auto& [change, changed] : changes) {
    int stopsAfterTheAppend = 0;
    for (int stop = 0;; ++stop) {
      SaveStoppedAfterTheRename(renameAt, history);
      WriteFile(HistoryPath(), changed);
      const bool finished = StartStoppedAfter(stop);
      stopsAfterTheAppend += !finished && fs::exists(JournalPath()) &&
                             ReadFile(HistoryPath()) == changed + FormatHistoryRows(Session);
      for (int start = 1; start <= 2; ++start) Start();
      EXPECT_EQ(ReadFile(HistoryPath()), changed + FormatHistoryRows(Session))
          << change << ", start stopped after call " << stop;
      EXPECT_FALSE(fs::exists(JournalPath())) << change << ", stop " << stop;
      if (HasFailure() || finished) break;
    }
    // Some stops fall between the rows' arrival and the journal's removal.
    EXPECT_GT(stopsAfterTheAppend, 0) << change;
  }
}

// What makes History.csv unwritable, and how it is mended.
struct Unwritable {
  const char* name;
  // Runs twice, before the save and before the start that must still fail, so it has to work on
  // its own result. The second run gets a fresh file system, which knows nothing of a fault set in
  // the first.
  std::function<void(const fs::path& history, FaultyFileSystem& faulty)> spoil;
  // Gets no file system because the starts after it use the real one; a fault set in
  // FaultyFileSystem is gone without any mending.
  std::function<void(const fs::path& history)> mend;
  std::string after;  // History.csv once mended and started
};

// GoogleTest finds this by its name and prints the cause in messages instead of the raw bytes of
// the struct.
void PrintTo(const Unwritable& cause, std::ostream* out) { *out << cause.name; }

class UnwritableHistoryTest : public HistoryJournalTest,
                              public testing::WithParamInterface<Unwritable> {};

TEST_P(UnwritableHistoryTest, TheRowsWaitAndArriveOnceWhenItCanBeWritten) {
  const Unwritable& cause = GetParam();
  FaultyFileSystem faulty;
  cause.spoil(HistoryPath(), faulty);
  // The budget must land although History.csv fails: the save reports the failure by its return
  // value, and the rows stay in the journal.
  const std::optional<EInOutError> failure = Save(faulty);
  ASSERT_NE(failure, std::nullopt) << "the append did not fail";
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(Saved));
  ASSERT_TRUE(fs::exists(JournalPath()));
  FaultyFileSystem again;
  cause.spoil(HistoryPath(), again);
  Start(again);  // still unwritable: the rows keep waiting
  ASSERT_TRUE(fs::exists(JournalPath()));

  cause.mend(HistoryPath());
  // The first start delivers the rows; the second proves that they are not delivered again.
  Start();
  Start();
  EXPECT_EQ(ReadFile(HistoryPath()), cause.after);
  EXPECT_FALSE(fs::exists(JournalPath()));
}

void MakeReadOnly(const fs::path& history, FaultyFileSystem&) { ::chmod(history.c_str(), 0444); }
// Removes an empty folder, a fifo or the link itself, not what a link points to. History.csv is
// then missing and the next start has to create it.
void Remove(const fs::path& history) { fs::remove(history); }

const std::string Both = Header + FormatHistoryRows(Joined(Before, Session));
// For the causes that delete History.csv: the row of Before went with the old file, so the header
// and the two session rows are all that can be there.
const std::string SessionOnly = Header + FormatHistoryRows(Session);
// One row longer than the file it replaces and ending in the same row, so neither a length that
// has not shrunk nor a familiar last row shows that this is another file.
const std::string Replacement =
    Header + FormatHistoryRows({Row("Car", 1, 1)}) + FormatHistoryRows(Before);

INSTANTIATE_TEST_SUITE_P(
    Causes, UnwritableHistoryTest,
    testing::Values(Unwritable{"ReadOnlyFile", MakeReadOnly,
                               [](const fs::path& history) { ::chmod(history.c_str(), 0644); },
                               Both},
                    Unwritable{"Folder",
                               [](const fs::path& history, FaultyFileSystem&) {
                                 // Clears the way for create_directory, and on the second run
                                 // takes away the empty folder made by the first.
                                 fs::remove(history);
                                 fs::create_directory(history);
                               },
                               Remove, SessionOnly},
                    Unwritable{"Fifo",
                               [](const fs::path& history, FaultyFileSystem&) {
                                 fs::remove(history);
                                 ::mkfifo(history.c_str(), 0644);
                               },
                               Remove, SessionOnly},
                    Unwritable{"DanglingLink",
                               [](const fs::path& history, FaultyFileSystem&) {
                                 fs::remove(history);
                                 // The folder "gone" does not exist, so opening through the link
                                 // cannot create the file either.
                                 fs::create_symlink(history.parent_path() / "gone" / "History.csv",
                                                    history);
                               },
                               Remove, SessionOnly},
                    // The disk fills up after 30 bytes of the rows, at each attempt: a part of them
                    // is on disk, then more.
                    Unwritable{"DiskFull",
                               [](const fs::path& history, FaultyFileSystem& faulty) {
                                 faulty.FillDiskAt(history, 30);
                               },
                               [](const fs::path&) {}, Both},
                    // Replaced by another file while the rows wait: they go after what it holds.
                    Unwritable{"ReadOnlyThenReplaced", MakeReadOnly,
                               [](const fs::path& history) {
                                 // Works on a read-only file, since removing it needs write
                                 // permission on the folder, not on the file.
                                 fs::remove(history);
                                 WriteFile(history, Replacement);
                               },
                               Replacement + FormatHistoryRows(Session)}),
    [](const testing::TestParamInfo<Unwritable>& param) { return std::string(param.param.name); });

TEST_F(HistoryJournalTest, RowsStillWaitingGoWithTheNextSave) {
  ::chmod(HistoryPath().c_str(), 0444);
  FaultyFileSystem first;
  ASSERT_NE(Save(first), std::nullopt);
  ::chmod(HistoryPath().c_str(), 0644);
  // The next session saves without a start in between that could have written them.
  BudgetFile file(folder_);
  CategoryTable table;
  file.ReadBudgetFile(table);
  HistoryJournal journal(folder_);
  const std::vector<HistoryRow> next = {Row("Rent, flat", 3, -12)};
  // The expected order is Before, Session, next: the waiting rows are older and must come first,
  // although this save writes another table than the one they were saved with.
  EXPECT_EQ(SaveBudgetWithHistory(file, journal, FoodAndRent, next), std::nullopt);
  EXPECT_EQ(HistoryFile(folder_).Read(), Joined(Joined(Before, Session), next));
  EXPECT_FALSE(fs::exists(JournalPath()));
}

TEST_F(HistoryJournalTest, ASaveThatFailsTakesItsRowsBackEvenForTheSameBudget) {
  // The same table again, but Budget.dta cannot be replaced: the rows must not be taken as
  // saved by a start, which finds the very budget they name.
  ::chmod(DataPath().c_str(), 0444);
  BudgetFile file(folder_);
  CategoryTable table;
  file.ReadBudgetFile(table);
  HistoryJournal journal(folder_);
  // Saving the table already on disk is the hard case: what the journal says of its budget fits
  // Budget.dta even though nothing was replaced. The failed save must therefore withdraw the rows
  // itself, or the start below would append them.
  EXPECT_THROW(SaveBudgetWithHistory(file, journal, FoodAndRent, Session), EInOutError);
  Start();
  EXPECT_EQ(HistoryFile(folder_).Read(), Before);
}

TEST_F(HistoryJournalTest, TheJournalTakesTheBudgetsModeWhateverTheUmask) {
  ::chmod(DataPath().c_str(), 0600);
  ::chmod(HistoryPath().c_str(), 0444);  // so that the journal stays to be looked at
  // The umask belongs to the whole process, so it is put back before the first ASSERT, which could
  // leave the test early.
  const mode_t old = ::umask(022);
  FaultyFileSystem plain;
  const std::optional<EInOutError> failure = Save(plain);
  ::umask(old);
  ASSERT_NE(failure, std::nullopt);
  EXPECT_EQ(ModeOf(JournalPath()), 0600u);
}

TEST_F(HistoryJournalTest, AJournalThatCannotBeWrittenFailsTheSaveBeforeTheBudgetIsReplaced) {
  // A folder under the journal's temporary name makes writing it fail, while the message still has
  // to name History.journal.
  fs::create_directory(folder_ / "History.journal.tmp");
  FaultyFileSystem plain;
  BudgetFile file(folder_, plain);
  CategoryTable table;
  file.ReadBudgetFile(table);
  HistoryJournal journal(folder_, plain);
  EXPECT_EQ(MessageOf([&] { SaveBudgetWithHistory(file, journal, Saved, Session); }),
            "History.journal: Is a directory");
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(FoodAndRent));
  EXPECT_EQ(HistoryFile(folder_).Read(), Before);
}

TEST_F(HistoryJournalTest, AJournalThatDoesNotReadIsSetAsideNotRead) {
  const std::string damaged =
      FormatJournal(Journal{std::nullopt, 0, Session, {}, std::nullopt, 0}) + "x";
  WriteFile(JournalPath(), damaged);
  Start();
  EXPECT_EQ(HistoryFile(folder_).Read(), Before);
  EXPECT_FALSE(fs::exists(JournalPath()));
  EXPECT_EQ(ReadFile(folder_ / "History.journal.bad"), damaged);
}

}  // namespace

// Rows a save kept for a History.csv that could not take them are the rows of a budget that
// landed: another program replacing Budget.dta before History.csv is mended drops none of
// them, and the start that adds them says so.
TEST_F(HistoryJournalTest, KeptRowsAreAddedAfterAnotherProgramReplacedTheBudget) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "as saved");
    WriteFile(DataPath(), FormatBudget(FoodAndRent));
    WriteFile(HistoryPath(), Header + FormatHistoryRows(Before));
    ::chmod(HistoryPath().c_str(), 0444);
    BudgetFile file(folder_);
    CategoryTable table;
    file.LoadBudgetAtStart(table);
    HistoryJournal journal(folder_);
    ASSERT_NE(SaveBudgetWithHistory(file, journal, Saved, Session), std::nullopt);
    if (replaced) WriteFile(DataPath(), FormatBudget(FoodAndRent));
    ::chmod(HistoryPath().c_str(), 0644);

    BudgetFile next(folder_);
    next.LoadBudgetAtStart(table);
    EXPECT_EQ(HistoryFile(folder_).Read(), Joined(Before, Session));
    EXPECT_FALSE(fs::exists(JournalPath()));
    EXPECT_EQ(next.TakeStartNotices(),
              replaced ? std::vector<std::string>{"2 history rows of a budget that another "
                                                  "program replaced were added to History.csv"}
                       : std::vector<std::string>{});
  }
}

// A journal whose row holds a 60 MB name is no journal Brindlow wrote: set aside, unread.
TEST_F(HistoryJournalTest, AJournalWithAHugeNameIsSetAside) {
  const std::string huge = FormatJournal(
      Journal{std::nullopt, 0, {Row(std::string(60 << 20, 'x'), 5, 125)}, {}, std::nullopt, 0});
  WriteFile(JournalPath(), huge);
  Start();
  EXPECT_EQ(HistoryFile(folder_).Read(), Before);
  EXPECT_FALSE(fs::exists(JournalPath()));
  EXPECT_EQ(fs::file_size(folder_ / "History.journal.bad"), huge.size());
}
