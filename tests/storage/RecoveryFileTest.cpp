// SPDX-License-Identifier: GPL-3.0-or-later
// Budget.recovery: a session read back as its changes left it, every whole change before a
// cut or damage at any byte, and the file refused when it is not this user's own regular file.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "storage/EInOutError.h"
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

SessionChange Change(std::int64_t time, const CategoryTable& table,
                     std::vector<HistoryRow> added = {}, std::uint64_t back = 0) {
  SessionChange change;
  change.time = time;
  change.table = table;
  change.rowsAdded = std::move(added);
  change.rowsTakenBack = back;
  return change;
}

const BudgetMark Saved{412, 0x0123456789abcdefULL};

// A session of four changes: a deposit with two rows, a rename with one, the rename undone,
// then a Delete with its row; the table after each.
const std::vector<CategoryTable> Tables = {
    TableOf(2, 7.0f, {{"Food", 20, 50, 7.0f}, {"Rent", 20, 400, 30.5f}}),
    TableOf(2, 7.0f, {{"Groceries", 20, 50, 7.0f}, {"Rent", 20, 400, 30.5f}}),
    TableOf(2, 7.0f, {{"Food", 20, 50, 7.0f}, {"Rent", 20, 400, 30.5f}}),
    TableOf(1, 7.0f, {{"Rent", 20, 400, 30.5f}}),
};
const std::vector<SessionChange> Changes = {
    Change(1000, Tables[0], {Row("Food", 20, 20), Row("Rent, flat", 20, 20)}),
    Change(1010, Tables[1], {Row("Food", 0, 20)}),
    Change(1020, Tables[2], {}, 1),
    Change(1030, Tables[3], {Row("Caf\xE9", -20, 0)}),
};
// The session's rows after each change.
const std::vector<std::vector<HistoryRow>> RowsAfter = {
    {Row("Food", 20, 20), Row("Rent, flat", 20, 20)},
    {Row("Food", 20, 20), Row("Rent, flat", 20, 20), Row("Food", 0, 20)},
    {Row("Food", 20, 20), Row("Rent, flat", 20, 20)},
    {Row("Food", 20, 20), Row("Rent, flat", 20, 20), Row("Caf\xE9", -20, 0)},
};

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
  EXPECT_EQ(session->changes, 4u);
  EXPECT_EQ(session->lost, 0u);
  EXPECT_EQ(session->lastChange, 1030);
  EXPECT_EQ(session->table, Tables[3]);
  EXPECT_EQ(session->rows, RowsAfter[3]);
}

TEST(RecoveryRecords, ASessionOfNoReadableBudgetSaysSo) {
  const auto session =
      ParseRecovery(FormatRecoveryStart(std::nullopt) + FormatSessionChange(1, Changes[0]));
  ASSERT_TRUE(session);
  EXPECT_EQ(session->budget, std::nullopt);
  EXPECT_EQ(session->table, Tables[0]);
}

// The file cut after every byte, as a crash in the middle of a write leaves it: the changes
// wholly before the cut, and one lost when a record was cut.
TEST(RecoveryRecords, ACutAtEveryByteGivesEveryWholeChangeBeforeIt) {
  const Written written = WholeSession();
  for (std::size_t cut = 0; cut <= written.bytes.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const auto session = ParseRecovery(written.bytes.substr(0, cut));
    if (cut < written.ends[0]) {
      EXPECT_FALSE(session);
      continue;
    }
    ASSERT_TRUE(session);
    std::size_t whole = 0;
    while (whole + 1 < written.ends.size() && written.ends[whole + 1] <= cut) ++whole;
    EXPECT_EQ(session->changes, whole);
    EXPECT_EQ(session->lost, cut == written.ends[whole] ? 0u : 1u);
    if (whole > 0) {
      EXPECT_EQ(session->table, Tables[whole - 1]);
      EXPECT_EQ(session->rows, RowsAfter[whole - 1]);
    } else {
      EXPECT_EQ(session->rows, std::vector<HistoryRow>{});
    }
  }
}

struct DamageCase {
  const char* what;
  std::string (*damage)(const Written& written);
  std::uint64_t changes, lost;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.what; }

class DamagedRecovery : public testing::TestWithParam<DamageCase> {};

// Damage anywhere stops the reading there: the changes before it count, the damaged one and
// every one after it are counted as lost and not applied.
TEST_P(DamagedRecovery, GivesTheChangesBeforeTheDamage) {
  const Written written = WholeSession();
  const auto session = ParseRecovery(GetParam().damage(written));
  ASSERT_TRUE(session);
  EXPECT_EQ(session->changes, GetParam().changes);
  EXPECT_EQ(session->lost, GetParam().lost);
  EXPECT_EQ(session->table, Tables[GetParam().changes - 1]);
  EXPECT_EQ(session->rows, RowsAfter[GetParam().changes - 1]);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedRecovery,
    testing::Values(DamageCase{"a byte of the third change's table changed",
                               [](const Written& w) {
                                 std::string bytes = w.bytes;
                                 bytes[w.ends[3] - 5] ^= 0x01;
                                 return bytes;
                               },
                               2, 2},
                    DamageCase{"garbage after the last change",
                               [](const Written& w) { return w.bytes + "garbage\r\n\x1a"; }, 4, 1},
                    DamageCase{
                        "zeros after the second change, as a file system leaves unwritten room",
                        [](const Written& w) {
                          return w.bytes.substr(0, w.ends[2]) + std::string(300, '\0');
                        },
                        2, 1},
                    DamageCase{"the second change written twice",
                               [](const Written& w) {
                                 return w.bytes.substr(0, w.ends[2]) +
                                        w.bytes.substr(w.ends[1], w.ends[2] - w.ends[1]) +
                                        w.bytes.substr(w.ends[2]);
                               },
                               2, 3},
                    DamageCase{"a record taking back more rows than the session holds",
                               [](const Written& w) {
                                 return w.bytes.substr(0, w.ends[1]) +
                                        FormatSessionChange(2, Change(1, Tables[1], {}, 3));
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
  EXPECT_EQ(ReadFile(RecoveryPath()), WholeSession().bytes);
  EXPECT_EQ(ModeOf(RecoveryPath()), 0640u);  // the budget's, not the umask's

  const auto session = RecoveryFile(folder_).Read();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->table, Tables[3]);
  file.Remove();
  EXPECT_FALSE(fs::exists(RecoveryPath()));
}

// Each change is on disk before Append returns: its write, then its fsync, per change.
TEST_F(RecoveryFileTest, EachChangeIsSyncedBeforeAppendReturns) {
  FaultyFileSystem faulty;
  RecoveryFile file(folder_, faulty);
  for (std::size_t k = 0; k < Changes.size(); ++k) {
    faulty.log.clear();
    file.Append(Saved, Changes[k]);
    std::vector<Call> calls;
    for (const LoggedCall& call : faulty.log)
      if (call.call == Call::Write || call.call == Call::Fsync) calls.push_back(call.call);
    // The first change also syncs the folder, which makes the new name durable.
    const std::vector<Call> expected =
        k == 0 ? std::vector<Call>{Call::Write, Call::Fsync, Call::Fsync}
               : std::vector<Call>{Call::Write, Call::Fsync};
    EXPECT_EQ(calls, expected) << "change " << k + 1;
  }
}

// A file at that name that this session did not make is never appended to or removed.
TEST_F(RecoveryFileTest, AFileLeftThereIsNotAppendedToOrRemoved) {
  WriteFile(RecoveryPath(), "left by another session");
  RecoveryFile file(folder_);
  EXPECT_THROW(file.Append(Saved, Changes[0]), EInOutError);
  file.Remove();
  EXPECT_EQ(ReadFile(RecoveryPath()), "left by another session");
}

// A failed write leaves a record cut short: no later change is appended after it.
TEST_F(RecoveryFileTest, AfterAFailedWriteNoChangeIsAppended) {
  FaultyFileSystem faulty;
  faulty.FillDiskAt(RecoveryPath(), WholeSession().ends[2] + 10);
  RecoveryFile file(folder_, faulty);
  file.Append(Saved, Changes[0]);
  file.Append(Saved, Changes[1]);
  EXPECT_THROW(file.Append(Saved, Changes[2]), EInOutError);
  EXPECT_THROW(file.Append(Saved, Changes[3]), EInOutError);
  const auto session = RecoveryFile(folder_).Read();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->changes, 2u);
  EXPECT_EQ(session->lost, 1u);
  EXPECT_EQ(session->table, Tables[1]);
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
  EXPECT_EQ(session->changes, 4u);  // three taken over, one new
  EXPECT_EQ(session->lost, 0u);
  EXPECT_EQ(session->table, Tables[3]);
  EXPECT_EQ(session->rows, RowsAfter[3]);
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
  EXPECT_EQ(session->table, Tables[0]);
  // The next change starts a file of its own.
  file.Append(Saved, Changes[1]);
  EXPECT_EQ(RecoveryFile(folder_).Read()->changes, 1u);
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
