// SPDX-License-Identifier: GPL-3.0-or-later
// Budget.recovery: a session read back as its changes left it (table, rows, entry notes, side
// files), every whole change before a cut or damage at any byte, files of the records before
// notes and side files were kept still read, and the file refused when it is not this user's
// own regular file.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "storage/BudgetFormat.h"
#include "storage/EInOutError.h"
#include "storage/FieldText.h"
#include "storage/HistoryFile.h"
#include "storage/RecoveryFile.h"
#include "tests/storage/FaultyFileSystem.h"
#include "tests/storage/StorageFolder.h"
#include "tests/support/HistoryRows.h"

using namespace ledger;
using namespace storage;

namespace fs = std::filesystem;

namespace {

HistoryRow Row(std::string name, std::int32_t change, Amount balance) {
  return {"2027-01-04T14:32:00", HistoryAction::Deposit, std::move(name), change, balance, 40};
}

// A note with a comma, quotes and a line end: its text goes by its length.
const EntryNote Note{0, 2, "2027-01-02",
                     "B\xC3\xA4"
                     "cker M\xC3\xBC"
                     "ller, \"corner\"\r\n"};

// A row with its note: the date and payee the deposit's note puts on it.
HistoryRow Noted(HistoryRow row) {
  row.Date = "2027-01-02";
  row.Payee = Note.Note;
  return row;
}

HistoryRow Imported() {
  HistoryRow row{"2027-01-04T14:33:00", HistoryAction::Expense, "Food", -5, 15, -5};
  row.Date = "2027-01-03";
  row.Payee = "Kiosk";
  row.Import = "DE12|2027-01-03|-5.00|Kiosk|1";
  return row;
}

const std::string Rules = "Payee,Kiosk,Food\r\n";
const std::string AccountsBytes = "Account,,Giro,bank,12.5,2027-01-04\r\n";
const std::unordered_set<std::string> Identities = {"DE12|2027-01-03|-5.00|Kiosk|1",
                                                    "DE12|2027-01-03|-2.40|Bus|1"};

const BudgetMark Saved{412, 0x0123456789abcdefULL};

const CategoryTable Deposited =
    TableOf(2, 7.0f, {{"Food", 20, 50, 7.0f}, {"Rent", 20, 400, 30.5f}});
const CategoryTable Spent = TableOf(2, 7.0f, {{"Food", 15, 50, 7.0f}, {"Rent", 20, 400, 30.5f}});

SessionChange Change(std::int64_t time, std::uint64_t inEffect, const CategoryTable& table,
                     std::vector<HistoryRow> added = {}, std::uint64_t back = 0) {
  SessionChange change;
  change.time = time;
  change.inEffect = inEffect;
  change.table = table;
  change.rowsAdded = std::move(added);
  change.rowsTakenBack = back;
  return change;
}

// A session of six changes: a deposit with two rows; a note on it; an import of a line (two
// identities, one line imported and one skipped, and a rule); the accounts changed; the import
// undone, which puts its files back as saved; the note undone.
const std::vector<SessionChange> Changes = [] {
  std::vector<SessionChange> changes = {
      Change(1000, 1, Deposited, {Row("Food", 20, 20), Row("Rent, flat", 20, 20)}),
      Change(1010, 2, Deposited),
      Change(1020, 3, Spent, {Imported()}),
      Change(1030, 4, Spent),
      Change(1040, 3, Deposited, {}, 1),
      Change(1050, 2, Deposited),
  };
  changes[1].notesSet = {Note};
  changes[2].sideFiles.joined = Identities;
  changes[2].sideFiles.whole = {{"Import.rules", Rules}};
  changes[3].sideFiles.whole = {{"Accounts.list", AccountsBytes}};
  changes[4].sideFiles.asSaved = {"Import.lines", "Import.rules", "Import.mappings"};
  changes[5].notesTakenOff = {0};
  return changes;
}();

// What the session holds after each change.
struct After {
  CategoryTable table;
  std::uint64_t changes;
  std::vector<HistoryRow> rows;
  std::vector<EntryNote> notes;
  SideFileContents files;
  std::unordered_set<std::string> joined;
};

const std::vector<After> Afters = {
    {Deposited, 1, {Row("Food", 20, 20), Row("Rent, flat", 20, 20)}, {}, {}, {}},
    {Deposited, 2, {Noted(Row("Food", 20, 20)), Noted(Row("Rent, flat", 20, 20))}, {Note}, {}, {}},
    {Spent,
     3,
     {Noted(Row("Food", 20, 20)), Noted(Row("Rent, flat", 20, 20)), Imported()},
     {Note},
     {{"Import.rules", Rules}},
     Identities},
    {Spent,
     4,
     {Noted(Row("Food", 20, 20)), Noted(Row("Rent, flat", 20, 20)), Imported()},
     {Note},
     {{"Accounts.list", AccountsBytes}, {"Import.rules", Rules}},
     Identities},
    {Deposited,
     3,
     {Noted(Row("Food", 20, 20)), Noted(Row("Rent, flat", 20, 20))},
     {Note},
     {{"Accounts.list", AccountsBytes}},
     {}},
    {Deposited,
     2,
     {Row("Food", 20, 20), Row("Rent, flat", 20, 20)},
     {},
     {{"Accounts.list", AccountsBytes}},
     {}},
};

// Whether session holds what the session held after its change k (from 0).
void ExpectAsAfter(const RecoveredSession& session, std::size_t k) {
  SCOPED_TRACE("as after change " + std::to_string(k + 1));
  const After& after = Afters.at(k);
  EXPECT_EQ(session.table, after.table);
  EXPECT_EQ(session.changes, after.changes);
  EXPECT_EQ(session.rows, after.rows);
  EXPECT_EQ(session.notes, after.notes);
  EXPECT_EQ(session.files, after.files);
  EXPECT_EQ(session.joined, after.joined);
  EXPECT_TRUE(session.left.empty());
}

// The file's bytes and where each record ends: the start, then each change.
struct Written {
  std::string bytes;
  std::vector<std::size_t> ends;
};

Written WholeSession() {
  Written written{FormatRecoveryStart(Saved), {}};
  written.ends.push_back(written.bytes.size());
  for (std::size_t k = 0; k < Changes.size(); ++k) {
    written.bytes += FormatSessionChange(k + 1, Changes[k]);
    written.ends.push_back(written.bytes.size());
  }
  return written;
}

TEST(RecoveryRecords, AWholeSessionReadsAsItsLastChangeLeftIt) {
  const auto session = ParseRecovery(WholeSession().bytes);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->budget, Saved);
  EXPECT_EQ(session->records, 6u);
  EXPECT_EQ(session->lost, 0u);
  EXPECT_EQ(session->lastChange, 1050);
  ExpectAsAfter(*session, 5);
}

// Lines of Import.lines that joined and left again cancel out; those that left without having
// joined in the session are kept as leaving.
TEST(RecoveryRecords, ImportedLinesThatJoinedAndLeftCancelOut) {
  std::vector<SessionChange> changes(3, Change(1000, 1, Deposited));
  changes[0].sideFiles.joined = {"a", "b"};
  changes[1].sideFiles.left = {"a", "z"};
  changes[2].sideFiles.joined = {"c"};
  std::string bytes = FormatRecoveryStart(Saved);
  for (std::size_t k = 0; k < changes.size(); ++k) bytes += FormatSessionChange(k + 1, changes[k]);
  const auto session = ParseRecovery(bytes);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->joined, (std::unordered_set<std::string>{"b", "c"}));
  EXPECT_EQ(session->left, std::unordered_set<std::string>{"z"});
}

// A record that a reader must not apply: a side file given whole where only its lines may go,
// or of a name outside the side files, or a note over no row, is damage like a bad digest.
TEST(RecoveryRecords, ARecordWithAFileOrNoteThatCannotBeIsDamage) {
  std::vector<SessionChange> bad(3, Change(1010, 2, Spent));
  bad[0].sideFiles.whole = {{"Import.lines", "x\r\n"}};
  bad[1].sideFiles.whole = {{"Budget.dta", "x"}};
  bad[2].notesSet = {{0, 0, "2027-01-02", "none"}};
  for (const SessionChange& change : bad) {
    const auto session = ParseRecovery(WholeSession().bytes.substr(0, WholeSession().ends[1]) +
                                       FormatSessionChange(2, change));
    ASSERT_TRUE(session);
    EXPECT_EQ(session->records, 1u);
    EXPECT_EQ(session->lost, 1u);
    ExpectAsAfter(*session, 0);
  }
}

// The files a session wrote before records carried notes and side files: each record says how
// many changes it stands for (a session taken over stands for all of its), and they still read.
TEST(RecoveryRecords, AFileOfRecordsThatCountWhatTheyStandForReadsAsBefore) {
  const auto record = [](const std::string& text) {
    const BudgetMark mark = MarkOf(text);
    return "@R " + std::to_string(mark.length) + " " + HexText(mark.digest) + "\r\n" + text;
  };
  const std::string bytes =
      FormatRecoveryStart(Saved) +
      record("change 1\r\ntime 1000\r\nstands 3\r\nback 0\r\nrows 1\r\n" +
             FormatHistoryRows({Row("Food", 20, 20)}) + FormatBudget(Deposited)) +
      record("change 2\r\ntime 1010\r\nstands 1\r\nback 1\r\nrows 0\r\n" + FormatBudget(Spent));
  const auto session = ParseRecovery(bytes);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->records, 2u);
  EXPECT_EQ(session->changes, 4u);
  EXPECT_EQ(session->lost, 0u);
  EXPECT_EQ(session->lastChange, 1010);
  EXPECT_EQ(session->table, Spent);
  EXPECT_TRUE(session->rows.empty());
}

TEST(RecoveryRecords, ASessionOfNoReadableBudgetSaysSo) {
  const auto session =
      ParseRecovery(FormatRecoveryStart(std::nullopt) + FormatSessionChange(1, Changes[0]));
  ASSERT_TRUE(session);
  EXPECT_EQ(session->budget, std::nullopt);
  ExpectAsAfter(*session, 0);
}

// The file cut after every byte, as a crash in the middle of a write leaves it, at its end or
// with the zeros of its room after the cut: the changes wholly before the cut, and one lost
// when a record was cut.
TEST(RecoveryRecords, ACutAtEveryByteGivesEveryWholeChangeBeforeIt) {
  const Written written = WholeSession();
  for (const std::string& room : {std::string(), std::string(300, '\0')})
    for (std::size_t cut = 0; cut <= written.bytes.size(); ++cut) {
      SCOPED_TRACE("cut at " + std::to_string(cut) + (room.empty() ? "" : ", zeros after"));
      const auto session = ParseRecovery(written.bytes.substr(0, cut) + room);
      if (cut < written.ends[0]) {
        EXPECT_FALSE(session);
        continue;
      }
      ASSERT_TRUE(session);
      std::size_t whole = 0;
      while (whole + 1 < written.ends.size() && written.ends[whole + 1] <= cut) ++whole;
      EXPECT_EQ(session->records, whole);
      EXPECT_EQ(session->lost, cut == written.ends[whole] ? 0u : 1u);
      if (whole > 0) {
        ExpectAsAfter(*session, whole - 1);
      } else {
        EXPECT_EQ(session->changes, 0u);
        EXPECT_EQ(session->rows, std::vector<HistoryRow>{});
        EXPECT_TRUE(session->files.empty());
      }
    }
}

struct DamageCase {
  const char* what;
  std::string (*damage)(const Written& written);
  std::uint64_t records, lost;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.what; }

class DamagedRecovery : public testing::TestWithParam<DamageCase> {};

// Damage anywhere stops the reading there: the changes before it count, the damaged one and
// every one after it are counted as lost and not applied.
TEST_P(DamagedRecovery, GivesTheChangesBeforeTheDamage) {
  const Written written = WholeSession();
  const auto session = ParseRecovery(GetParam().damage(written));
  ASSERT_TRUE(session);
  EXPECT_EQ(session->records, GetParam().records);
  EXPECT_EQ(session->lost, GetParam().lost);
  ExpectAsAfter(*session, GetParam().records - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedRecovery,
    testing::Values(DamageCase{"a byte of the third change's table changed",
                               [](const Written& w) {
                                 std::string bytes = w.bytes;
                                 bytes[w.ends[3] - 5] ^= 0x01;
                                 return bytes;
                               },
                               2, 4},
                    DamageCase{"garbage after the last change",
                               [](const Written& w) { return w.bytes + "garbage\r\n\x1a"; }, 6, 1},
                    DamageCase{"zeros after the second change: room kept for the next ones",
                               [](const Written& w) {
                                 return w.bytes.substr(0, w.ends[2]) + std::string(300, '\0');
                               },
                               2, 0},
                    DamageCase{"zeros in place of the third change, the fourth after them",
                               [](const Written& w) {
                                 std::string bytes = w.bytes;
                                 std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(w.ends[2]),
                                           bytes.begin() + static_cast<std::ptrdiff_t>(w.ends[3]),
                                           '\0');
                                 return bytes;
                               },
                               2, 3},
                    DamageCase{"the second change written twice",
                               [](const Written& w) {
                                 return w.bytes.substr(0, w.ends[2]) +
                                        w.bytes.substr(w.ends[1], w.ends[2] - w.ends[1]) +
                                        w.bytes.substr(w.ends[2]);
                               },
                               2, 5},
                    DamageCase{"a record taking back more rows than the session holds",
                               [](const Written& w) {
                                 return w.bytes.substr(0, w.ends[1]) +
                                        FormatSessionChange(2, Change(1, 1, Spent, {}, 3));
                               },
                               1, 1}));

class RecoveryFileTest : public StorageFolderTest {
 protected:
  fs::path RecoveryPath() const { return folder_ / "Budget.recovery"; }
};

TEST_F(RecoveryFileTest, AppendsEachChangeToTheFileItMadeAndReadsThemBack) {
  WriteFile(DataPath(), "budget");
  ::chmod(DataPath().c_str(), 0640);
  RecoveryFile file(folder_);
  EXPECT_FALSE(file.Ours());
  for (const SessionChange& change : Changes) file.Append(Saved, change);
  EXPECT_TRUE(file.Ours());
  // The records, then zeros: the room for the next ones.
  const std::string bytes = ReadFile(RecoveryPath());
  const std::string records = WholeSession().bytes;
  EXPECT_EQ(bytes.substr(0, records.size()), records);
  EXPECT_GT(bytes.size(), records.size());
  EXPECT_EQ(bytes.find_first_not_of('\0', records.size()), std::string::npos);
  EXPECT_EQ(ModeOf(RecoveryPath()), 0640u);  // the budget's, not the umask's

  const auto session = RecoveryFile(folder_).Read();
  ASSERT_TRUE(session);
  ExpectAsAfter(*session, 5);
  file.Remove();
  EXPECT_FALSE(fs::exists(RecoveryPath()));
}

// Each change is on disk before Append returns: its write, then its sync, per change.
TEST_F(RecoveryFileTest, EachChangeIsSyncedBeforeAppendReturns) {
  FaultyFileSystem faulty;
  RecoveryFile file(folder_, faulty);
  for (std::size_t k = 0; k < Changes.size(); ++k) {
    faulty.log.clear();
    file.Append(Saved, Changes[k]);
    std::vector<Call> calls;
    for (const LoggedCall& call : faulty.log)
      if (call.call == Call::Write || call.call == Call::WriteAt || call.call == Call::Fsync ||
          call.call == Call::SyncData)
        calls.push_back(call.call);
    // The first change also syncs the folder, which makes the new name durable.
    const std::vector<Call> expected =
        k == 0 ? std::vector<Call>{Call::WriteAt, Call::SyncData, Call::Fsync}
               : std::vector<Call>{Call::WriteAt, Call::SyncData};
    EXPECT_EQ(calls, expected) << "change " << k + 1;
  }
}

// Changes go into room made beforehand, whose size was synced with it: the file grows only
// now and then, however many changes there are.
TEST_F(RecoveryFileTest, ChangesGoIntoRoomThatGrowsNowAndThen) {
  constexpr int Appends = 200;
  RecoveryFile file(folder_);
  int growths = 0;
  std::uintmax_t size = 0;
  for (int k = 0; k < Appends; ++k) {
    file.Append(Saved, Changes[0]);
    growths += fs::file_size(RecoveryPath()) != size;
    size = fs::file_size(RecoveryPath());
  }
  EXPECT_GE(growths, 2);
  EXPECT_LE(growths * 10, Appends);
  const auto session = RecoveryFile(folder_).Read();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->records, static_cast<std::uint64_t>(Appends));
  EXPECT_EQ(session->lost, 0u);
}

// A file at that name that this session did not make is never appended to or removed.
TEST_F(RecoveryFileTest, AFileLeftThereIsNotAppendedToOrRemoved) {
  WriteFile(RecoveryPath(), "left by another session");
  RecoveryFile file(folder_);
  EXPECT_THROW(file.Append(Saved, Changes[0]), EInOutError);
  file.Remove();
  EXPECT_EQ(ReadFile(RecoveryPath()), "left by another session");
}

// A failed write may leave a record cut short: no later change is written after it.
TEST_F(RecoveryFileTest, AfterAFailedWriteNoChangeIsAppended) {
  FaultyFileSystem faulty;
  faulty.FailAt(Call::WriteAt, 3, EIO);
  RecoveryFile file(folder_, faulty);
  file.Append(Saved, Changes[0]);
  file.Append(Saved, Changes[1]);
  EXPECT_THROW(file.Append(Saved, Changes[2]), EInOutError);
  EXPECT_THROW(file.Append(Saved, Changes[3]), EInOutError);
  EXPECT_EQ(faulty.Count(Call::WriteAt), 3);
  const auto session = RecoveryFile(folder_).Read();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->records, 2u);
  ExpectAsAfter(*session, 1);
}

// A disk that fills while the room grows: the changes kept before stay readable.
TEST_F(RecoveryFileTest, ADiskFullAsTheRoomGrowsKeepsTheChangesBefore) {
  FaultyFileSystem faulty;
  faulty.FillDiskAt(RecoveryPath(), 64 * 1024);
  RecoveryFile file(folder_, faulty);
  int kept = 0;
  try {
    for (;; ++kept) file.Append(Saved, Changes[0]);
  } catch (const EInOutError& error) {
    EXPECT_STREQ(error.what(), "Budget.recovery: Disk full");
  }
  ASSERT_GT(kept, 0);
  const auto session = RecoveryFile(folder_).Read();
  ASSERT_TRUE(session);
  // The change whose room could not be made may have been written whole, or cut.
  EXPECT_GE(session->records, static_cast<std::uint64_t>(kept));
  EXPECT_LE(session->records + session->lost, static_cast<std::uint64_t>(kept) + 1);
}

TEST_F(RecoveryFileTest, TakingOverASessionKeepsItsChangesAsOneAndAppendsAfterThem) {
  WriteFile(RecoveryPath(), WholeSession().bytes.substr(0, WholeSession().ends[3] + 7));
  const auto left = RecoveryFile(folder_).Read();
  ASSERT_TRUE(left);
  RecoveryFile file(folder_);
  file.TakeOver(*left);
  file.Append(Saved, Changes[3]);
  const auto session = RecoveryFile(folder_).Read();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->records, 2u);  // three taken over as one, one new
  EXPECT_EQ(session->lost, 0u);
  ExpectAsAfter(*session, 3);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Budget.recovery"}));
}

TEST_F(RecoveryFileTest, MovedIntoTheBackupsUnderANameThatSaysWhatItIs) {
  RecoveryFile file(folder_);
  file.Append(Saved, Changes[0]);
  const auto name = file.MoveToBackups(SystemClock(), BackupKind::DroppedChanges);
  ASSERT_TRUE(name);
  EXPECT_TRUE(name->ends_with("-000001-dropped-changes.recovery")) << *name;
  EXPECT_FALSE(fs::exists(RecoveryPath()));
  EXPECT_FALSE(file.Ours());
  EXPECT_EQ(NewestBackupOf(PosixFileSystem(), DataPath(), BackupKind::DroppedChanges), *name);
  const auto session = ReadRecovery(PosixFileSystem(), BackupsPath() / *name, DataPath());
  ASSERT_TRUE(session);
  ExpectAsAfter(*session, 0);
  // The next change starts a file of its own.
  file.Append(Saved, Changes[1]);
  EXPECT_EQ(RecoveryFile(folder_).Read()->records, 1u);
}

struct Refused {
  const char* what;
  void (*place)(const fs::path& recovery, const fs::path& elsewhere);
  const char* message;
};

void PrintTo(const Refused& c, std::ostream* out) { *out << c.what; }

class RefusedRecovery : public RecoveryFileTest, public testing::WithParamInterface<Refused> {};

// What is not the budget's own regular file is neither read nor moved, and the file it may
// stand for is left as it was.
TEST_P(RefusedRecovery, IsNeitherReadNorMoved) {
  const fs::path elsewhere = folder_ / "elsewhere";
  WriteFile(elsewhere, FormatRecoveryStart(Saved) + FormatSessionChange(1, Changes[0]));
  if (std::string(GetParam().what).starts_with("another user's") && ::geteuid() != 0)
    GTEST_SKIP() << "only root can give a file to another user";
  GetParam().place(RecoveryPath(), elsewhere);
  RecoveryFile file(folder_);
  try {
    file.Read();
    ADD_FAILURE() << "read";
  } catch (const EInOutError& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
  EXPECT_THROW(file.MoveToBackups(SystemClock(), BackupKind::DroppedChanges), EInOutError);
  EXPECT_FALSE(fs::exists(BackupsPath()));
  EXPECT_TRUE(fs::exists(elsewhere));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RefusedRecovery,
    testing::Values(Refused{"another user's link",
                            [](const fs::path& r, const fs::path& e) {
                              fs::create_symlink(e, r);
                              ASSERT_EQ(::lchown(r.c_str(), 65534, 65534), 0);
                            },
                            "Budget.recovery: A link that belongs to another user; it was not "
                            "followed"},
                    Refused{"a folder",
                            [](const fs::path& r, const fs::path&) { fs::create_directory(r); },
                            "Budget.recovery: Is a directory"},
                    Refused{"another user's file",
                            [](const fs::path& r, const fs::path& e) {
                              fs::copy_file(e, r);
                              ASSERT_EQ(::chown(r.c_str(), 65534, 65534), 0);
                            },
                            "Budget.recovery: Not a file of this budget"}));

}  // namespace
