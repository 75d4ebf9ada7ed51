// SPDX-License-Identifier: GPL-3.0-or-later
// The import's review before the window shows it: envelopes suggested by rules and by the
// direction of money, lines already imported and typed entries they may repeat, whole units
// that follow what is kept, and the record the import leaves.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "tests/support/HistoryRows.h"
#include "tests/support/TableBuilder.h"
#include "ui/ImportReview.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

using enum LineStatus;

StatementLine Line(int day, const char* amount, const char* payee, const char* currency = "EUR") {
  StatementLine line;
  line.date = {2026, 3, day};
  line.amount = *ParseExactAmount(amount);
  line.payee = payee;
  line.account = "DE02";
  line.currency = currency;
  return line;
}

StatementFile File(std::string name, std::vector<StatementLine> lines) {
  Statement statement;
  statement.lines = std::move(lines);
  return {std::move(name), std::move(statement)};
}

const CategoryTable Table = MakeTable({{"Food", 100, 300, Monthly}, {"Caf\xE9", 0, 50, Monthly}});

const StatementFile March =
    File("March.csv", {Line(2, "2100", "Employer"), Line(3, "-4.50", "Cafe Kranz"),
                       Line(3, "-4.50", "Cafe Kranz"), Line(4, "-30.25", "Market")});

TEST(ImportReview, SuggestsTheRulesEnvelopeAllCategoriesForMoneyInAndNoneElse) {
  ImportRecord record;
  record.Rules.Envelopes = {{"Cafe Kranz", "Caf\xE9"}, {"Gone", "Rent"}};
  ImportReview review({March}, record, Table, {});
  ASSERT_EQ(review.Lines().size(), 4u);
  EXPECT_EQ(review.Lines()[0].Envelope, AllCategories);
  EXPECT_EQ(review.Lines()[1].Envelope, 2);
  EXPECT_EQ(review.Lines()[2].Envelope, 2);
  EXPECT_EQ(review.Lines()[3].Envelope, 0);
  EXPECT_EQ(review.Unassigned(), 1u);
  review.SetEnvelope(3, 1);
  EXPECT_EQ(review.Unassigned(), 0u);
  // A payee's other line without an envelope takes the one chosen; one chosen stays.
  review.SetEnvelope(1, 0);
  review.SetEnvelope(2, 0);
  review.SetEnvelope(1, 1);
  EXPECT_EQ(review.Lines()[2].Envelope, 1);
  review.SetEnvelope(2, 2);
  EXPECT_EQ(review.Lines()[1].Envelope, 1);
  // All Categories takes money coming in only.
  review.SetEnvelope(3, AllCategories);
  EXPECT_EQ(review.Lines()[3].Envelope, 1);
}

// A rule changed or deleted in the window moves the lines that still show its suggestion, not
// a line split by hand; the record after the import keeps the rules as changed, and a line's
// own envelope becomes its payee's rule as before.
TEST(ImportReview, AChangedRuleMovesTheLinesWithItsSuggestionOnly) {
  ImportRecord record;
  record.Rules.Envelopes = {{"Cafe Kranz", "Caf\xE9"}, {"Gone", "Rent"}};
  ImportReview review({March}, record, Table, {});
  ASSERT_TRUE(review.SetSplit(2, {{1, 2}, {2, 3}}));  // the second coffee by hand
  review.SetEnvelope(3, 1);
  EXPECT_FALSE(review.RulesChanged());
  review.SetRule("Cafe Kranz", "Food");
  EXPECT_TRUE(review.RulesChanged());
  EXPECT_EQ(review.Lines()[1].Envelope, 1);
  review.SetRule("Cafe Kranz", "Caf\xE9");
  EXPECT_EQ(review.Lines()[1].Envelope, 2);
  // Deleted: the line with its suggestion has none, as for a payee seen the first time.
  review.SetRule("Cafe Kranz", "");
  EXPECT_EQ(review.Lines()[1].Envelope, 0);
  EXPECT_EQ(review.Lines()[2].Split.size(), 2u);
  EXPECT_EQ(review.Lines()[3].Envelope, 1);
  EXPECT_EQ(review.Rules(), (std::map<std::string, std::string>{{"Gone", "Rent"}}));
  // A rule of a payee the statements do not hold is changed in the record alone.
  review.SetRule("Gone", "Food");
  review.SetRule("Employer", "");
  EXPECT_EQ(review.Lines()[0].Envelope, AllCategories);
  EXPECT_EQ(review.RecordWithRules().Rules.Envelopes,
            (std::map<std::string, std::string>{{"Gone", "Food"}}));
  EXPECT_TRUE(review.RecordWithRules().Imported.empty());
  review.SetEnvelope(1, 1);
  EXPECT_EQ(review.RecordAfter().Rules.Envelopes,
            (std::map<std::string, std::string>{{"Cafe Kranz", "Food"},
                                                {"Employer", "All Categories"},
                                                {"Gone", "Food"},
                                                {"Market", "Food"}}));
}

TEST(ImportReview, WholeUnitsFollowTheKeptLinesAndTheCarriedRemainder) {
  ImportRecord record;
  record.Rules.Carried = {{"DE02", *ParseExactMoney("0.4")}};
  ImportReview review({March}, record, Table, {});
  auto wholes = [&review] {
    std::vector<std::int64_t> whole;
    for (const ReviewLine& line : review.Lines()) whole.push_back(line.Whole);
    return whole;
  };
  // 2100.4, 2095.9, 2091.4, 2061.15 rounded: 2100, 2096, 2091, 2061.
  EXPECT_EQ(wholes(), (std::vector<std::int64_t>{2100, -4, -5, -30}));
  review.SetKept(1, false);
  // A skipped line shows its own amount rounded; the others close up.
  EXPECT_EQ(wholes(), (std::vector<std::int64_t>{2100, -4, -4, -30}));
  EXPECT_EQ(review.RecordAfter().Rules.Carried.at("DE02"), *ParseExactMoney("-0.35"));
}

TEST(ImportReview, TheRecordAfterHoldsTheKeptLinesTheirEnvelopesAndTheCurrency) {
  ImportReview review({March}, ImportRecord{}, Table, {});
  review.SetEnvelope(1, 2);
  review.SetEnvelope(3, 1);
  review.SetKept(2, false);
  const ImportRecord after = review.RecordAfter();
  EXPECT_EQ(after.Imported.size(), 3u);
  EXPECT_FALSE(after.Imported.contains(review.Lines()[2].Identity));
  EXPECT_EQ(after.Rules.Envelopes,
            (std::map<std::string, std::string>{
                {"Employer", "All Categories"}, {"Cafe Kranz", "Caf\xE9"}, {"Market", "Food"}}));
  EXPECT_EQ(after.Rules.Currency, "EUR");
  // Imported once, the same file again and a second copy chosen with it find nothing new.
  ImportReview again({March, March}, after, Table, {});
  std::vector<LineStatus> statuses;
  for (const ReviewLine& line : again.Lines()) statuses.push_back(line.Status);
  EXPECT_EQ(statuses,
            (std::vector{AlreadyImported, AlreadyImported, New, AlreadyImported, AlreadyImported,
                         AlreadyImported, AlreadyImported, AlreadyImported}));
  EXPECT_FALSE(again.Lines()[0].Kept);
  EXPECT_TRUE(again.Lines()[2].Kept);
}

TEST(ImportReview, ALineATypedEntryMayRepeatSaysWhichEntry) {
  HistoryRow typed{"2026-03-01T19:00:00", HistoryAction::Expense, "Food", -30, 70, 30};
  HistoryRow otherPart = typed;
  otherPart.Category = "Caf\xE9";
  ImportReview review({March}, ImportRecord{}, Table, {typed, otherPart});
  EXPECT_EQ(review.Lines()[3].Status, PossibleDuplicate);
  EXPECT_EQ(review.Lines()[3].DuplicateOf, "Expense 30 on 2026-03-01 from Food, Caf\xC3\xA9");
  EXPECT_TRUE(review.Lines()[3].Kept);
}

TEST(ImportReview, ASplitMustAddUpAndFollowsAChangeOfAUnit) {
  ImportReview review({March}, ImportRecord{}, Table, {});
  EXPECT_FALSE(review.SetSplit(3, {{1, 20}, {2, 5}}));
  ASSERT_TRUE(review.SetSplit(3, {{1, 20}, {2, 10}}));
  EXPECT_EQ(review.Unassigned(), 2u);  // the two coffees
  // Skipping a coffee moves the running total: the market's line is one unit more.
  review.SetKept(2, false);
  review.SetKept(1, false);
  EXPECT_EQ(review.Lines()[3].Whole, -30);
  review.SetKept(1, true);
  EXPECT_EQ(review.Lines()[3].Whole, -31);
  EXPECT_EQ(review.Lines()[3].Split, (std::vector<std::pair<int, std::int64_t>>{{1, 20}, {2, 11}}));
  const auto entries = review.Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].first, 3u);
  EXPECT_EQ(entries[2].second.Parts, review.Lines()[3].Split);
}

TEST(ImportReview, AStatementInAnotherCurrencyIsRefusedNamingBoth) {
  ImportRecord record;
  record.Rules.Currency = "EUR";
  try {
    ImportReview({File("Card.ofx", {Line(2, "-3", "Shop", "USD")})}, record, Table, {});
    FAIL() << "a statement in USD was taken into a budget in EUR";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "Card.ofx is in USD, but this budget is in EUR; it was not imported");
  }
  EXPECT_EQ(CheckCurrency({File("A.csv", {Line(2, "1", "x", "")}), March}, ""), "EUR");
}

}  // namespace
