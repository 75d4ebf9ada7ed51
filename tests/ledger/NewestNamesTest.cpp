// SPDX-License-Identifier: GPL-3.0-or-later
// The newest name of each envelope of a history, by name and by a name's number.
#include "ledger/NewestNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ledger;

namespace {

struct Step {
  HistoryAction action;
  std::string category, newName;
};

const std::vector<Step> Steps = {
    {HistoryAction::Deposit, "Food", ""},      {HistoryAction::Rename, "Food", "Groceries"},
    {HistoryAction::Edit, "Food", ""},         {HistoryAction::Deposit, "Rent", ""},
    {HistoryAction::Delete, "Rent", ""},       {HistoryAction::Edit, "Rent", ""},
    {HistoryAction::Rename, "Groceries", "X"}, {HistoryAction::Rename, "X", "Staples"},
};

TEST(NewestNames, EachEnvelopeEndsUnderTheNameItBoreLast) {
  NewestNames<std::string> names;
  for (const Step& step : Steps) names.Follow(step.action, step.category, step.newName);
  // The first Food became Staples; the second Food and the second Rent are envelopes of
  // their own, the deleted Rent keeps its name.
  EXPECT_EQ(names.All(), (std::vector<std::string>{"Staples", "Food", "Rent", "Rent"}));
  EXPECT_EQ(names.NewestOf("Groceries"), "Staples");
  EXPECT_EQ(names.NewestOf("X"), "Staples");
  EXPECT_EQ(names.NewestOf("Food"), "Food");  // the later envelope of that name
  EXPECT_EQ(names.NewestOf("Rent"), "Rent");
  EXPECT_EQ(names.NewestOf("Nothing"), std::nullopt);
}

TEST(NewestNames, NumbersOfNamesGiveTheSameTrailOnceMapped) {
  const std::vector<std::string> byNumber = {"Food", "Groceries", "Rent", "X", "Staples"};
  const auto number = [&](const std::string& name) {
    return static_cast<unsigned>(std::find(byNumber.begin(), byNumber.end(), name) -
                                 byNumber.begin());
  };
  NewestNames<unsigned> numbers;
  NewestNames<std::string> names;
  for (const Step& step : Steps) {
    numbers.Follow(step.action, number(step.category), number(step.newName));
    names.Follow(step.action, step.category, step.newName);
  }
  const NewestNames<std::string> mapped =
      numbers.Map<std::string>([&](unsigned n) { return byNumber[n]; });
  EXPECT_EQ(mapped.All(), names.All());
  for (const std::string& name : byNumber) EXPECT_EQ(mapped.NewestOf(name), names.NewestOf(name));
  // The mapped trail goes on as the other does.
  NewestNames<std::string> after = mapped;
  after.Follow(HistoryAction::Rename, "Staples", "Food");
  EXPECT_EQ(after.NewestOf("Groceries"), "Food");
  EXPECT_EQ(after.All(), (std::vector<std::string>{"Food", "Food", "Rent", "Rent"}));
}

}  // namespace
