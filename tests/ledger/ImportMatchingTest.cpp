// SPDX-License-Identifier: GPL-3.0-or-later
// Statement lines never imported twice and never lost: the same file again, an overlapping
// one, two identical lines of one day, the bank's own ids, and typed entries a line repeats.
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "ledger/ImportMatching.h"

using namespace ledger;

namespace {

using enum LineStatus;

StatementLineKey Line(const char* date, const char* amount, const char* payee,
                      const char* bankId = "") {
  return {*DayNumberOfIsoDate(date), *ParseExactMoney(amount), payee, bankId, "DE02 1203"};
}

std::vector<LineStatus> Statuses(const std::vector<LineVerdict>& verdicts) {
  std::vector<LineStatus> statuses;
  for (const LineVerdict& verdict : verdicts) statuses.push_back(verdict.Status);
  return statuses;
}

// Imports lines over what imported holds, as the import window does: their verdicts, and the
// identities of the new ones added.
std::vector<LineStatus> Import(const std::vector<StatementLineKey>& lines,
                               std::unordered_set<std::string>& imported,
                               const std::vector<TypedEntry>& typed = {}) {
  const std::vector<std::string> identities = LineIdentities(lines);
  const std::vector<LineVerdict> verdicts = JudgeLines(
      lines, identities, [&imported](const std::string& id) { return imported.contains(id); },
      typed);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (verdicts[i].Status != AlreadyImported) imported.insert(identities[i]);
  return Statuses(verdicts);
}

TEST(DayNumber, CountsFromTheFirstOf1970AndKnowsTheCalendar) {
  EXPECT_EQ(DayNumberOfIsoDate("1970-01-01"), 0);
  EXPECT_EQ(DayNumberOfIsoDate("1969-12-31"), -1);
  EXPECT_EQ(DayNumberOfIsoDate("2024-03-01"), *DayNumberOfIsoDate("2024-02-29") + 1);
  EXPECT_EQ(DayNumberOfIsoDate("2000-03-01"), 11017);
  for (const char* bad : {"2023-02-29", "2024-13-01", "2024-00-10", "2024-1-10", "24-01-10",
                          "2024-01-32", "2024/01/10", "+024-01-10"})
    EXPECT_EQ(DayNumberOfIsoDate(bad), std::nullopt) << bad;
}

TEST(LineIdentities, TwoIdenticalLinesOfADayAreTwoAndAmountsCompareByValue) {
  const std::vector<std::string> identities = LineIdentities(
      {Line("2024-03-02", "-4.50", "Cafe Kranz"), Line("2024-03-02", "-4.5", "Cafe Kranz"),
       Line("2024-03-02", "-4.50", "Bakery"),
       Line("2024-03-05", "-60", "Grid\nPower", "FIT-0042")});
  EXPECT_EQ(identities, (std::vector<std::string>{
                            "DE02 1203 2024-03-02 -4.5 Cafe Kranz #1",
                            "DE02 1203 2024-03-02 -4.5 Cafe Kranz #2",
                            "DE02 1203 2024-03-02 -4.5 Bakery #1",
                            "DE02 1203 id FIT-0042",
                        }));
}

// The room an identity is given beforehand is only room: short and long texts, a year past
// 9999 that writes a longer date, and a line repeated past nine, whose count grows a digit,
// come out whole, the counts of each text kept apart.
TEST(LineIdentities, ComeOutWholeWhateverRoomTheirPartsTake) {
  const std::string longPayee(300, 'p');
  const std::int64_t farDay = DayNumber(12345, 6, 7);
  std::vector<StatementLineKey> lines = {
      {0, *ParseExactMoney("1"), "", "", ""},
      {0, *ParseExactMoney("-1234567890.123456"), longPayee, "", "DE02 1203"},
      {farDay, *ParseExactMoney("2"), "Far", "", "A"},
      {farDay, *ParseExactMoney("2"), "Far", "", "A"},
      {0, *ParseExactMoney("1"), "", "7", ""},
  };
  for (int i = 0; i < 11; ++i) lines.push_back({1, *ParseExactMoney("3"), "Bus", "", "B"});
  const std::vector<std::string> identities = LineIdentities(lines);
  ASSERT_EQ(identities.size(), lines.size());
  EXPECT_EQ(identities[0], " 1970-01-01 1  #1");
  EXPECT_EQ(identities[1], "DE02 1203 1970-01-01 -1234567890.123456 " + longPayee + " #1");
  // No statement holds such a year (its readers refuse it); only the text's length matters.
  EXPECT_EQ(identities[2].substr(0, 8), "A 12345-");
  EXPECT_EQ(identities[2].size(), 22u);
  EXPECT_TRUE(identities[2].ends_with(" 2 Far #1")) << identities[2];
  EXPECT_EQ(identities[3], identities[2].substr(0, 21) + "2");
  EXPECT_EQ(identities[4], " id 7");
  for (int i = 0; i < 11; ++i)
    EXPECT_EQ(identities[5 + static_cast<std::size_t>(i)],
              "B 1970-01-02 3 Bus #" + std::to_string(i + 1));
}

TEST(JudgeLines, TheSameFileTwiceAddsNothingAndAnOverlapOnlyItsNewLines) {
  const std::vector<StatementLineKey> march = {
      Line("2024-03-01", "2100", "Employer"), Line("2024-03-02", "-4.50", "Cafe Kranz"),
      Line("2024-03-02", "-4.50", "Cafe Kranz"), Line("2024-03-04", "-30.10", "Market")};
  std::unordered_set<std::string> imported;
  EXPECT_EQ(Import(march, imported), (std::vector{New, New, New, New}));
  EXPECT_EQ(Import(march, imported),
            (std::vector{AlreadyImported, AlreadyImported, AlreadyImported, AlreadyImported}));
  // The next statement starts on the 2nd: its two coffees are those already in, a third of
  // that day is not.
  const std::vector<StatementLineKey> overlap = {
      Line("2024-03-02", "-4.50", "Cafe Kranz"), Line("2024-03-02", "-4.50", "Cafe Kranz"),
      Line("2024-03-02", "-4.50", "Cafe Kranz"), Line("2024-03-04", "-30.10", "Market"),
      Line("2024-03-06", "-12", "Pharmacy")};
  EXPECT_EQ(Import(overlap, imported),
            (std::vector{AlreadyImported, AlreadyImported, New, AlreadyImported, New}));
}

TEST(JudgeLines, TheBanksIdIdentifiesALineWhateverElseChanged) {
  std::unordered_set<std::string> imported;
  Import({Line("2024-03-02", "-4.50", "CAFE KRANZ 0231", "20240302-1")}, imported);
  EXPECT_EQ(Import({Line("2024-03-03", "-4.50", "Cafe Kranz", "20240302-1"),
                    Line("2024-03-02", "-4.50", "CAFE KRANZ 0231", "20240302-2")},
                   imported),
            (std::vector{AlreadyImported, New}));
}

TEST(JudgeLines, ATypedEntryOfTheSameAmountWithinThreeDaysIsOfferedOnce) {
  const std::int64_t monday = *DayNumberOfIsoDate("2024-03-04");
  const std::vector<TypedEntry> typed = {{monday, false, 5}, {monday, true, 2100}};
  const std::vector<StatementLineKey> lines = {
      Line("2024-03-07", "-4.80", "Cafe Kranz"),  // 3 days after, rounds to 5
      Line("2024-03-07", "-4.80", "Cafe Kranz"),  // the typed one is taken by the first
      Line("2024-03-01", "2100", "Employer"),     // 3 days before
      Line("2024-03-08", "-5", "Kiosk"),          // 4 days after
      Line("2024-03-04", "5", "Refund"),          // money in, the typed one went out
  };
  const std::vector<LineVerdict> verdicts = JudgeLines(
      lines, LineIdentities(lines), [](const std::string&) { return false; }, typed);
  EXPECT_EQ(Statuses(verdicts), (std::vector{PossibleDuplicate, New, PossibleDuplicate, New, New}));
  EXPECT_EQ(verdicts[0].Entry, 0u);
  EXPECT_EQ(verdicts[2].Entry, 1u);
  EXPECT_EQ(verdicts[1].Entry, std::nullopt);
}

}  // namespace
