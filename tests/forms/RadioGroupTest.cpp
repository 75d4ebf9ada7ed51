// SPDX-License-Identifier: GPL-3.0-or-later
// The radio group fires only when the user's pick changes the selection.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTest>

#include "forms/RadioGroup.h"

namespace {

class RadioGroupTest : public testing::Test {
 protected:
  void SetUp() override {
    constexpr std::string_view items[] = {"One", "Two", "Three"};
    group = new forms::RadioGroup(&window, "Group", {0, 0, 120, 80}, window.font(), "Pick:", items);
    group->OnClick = [this] { picks.push_back(group->ItemIndex()); };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void Pick(int index) {
    auto* item = group->findChildren<QRadioButton*>().at(index);
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(6, item->height() / 2));
  }

  QWidget window;
  forms::RadioGroup* group = nullptr;
  std::vector<int> picks;
};

TEST_F(RadioGroupTest, StartsWithNothingSelected) { EXPECT_EQ(group->ItemIndex(), -1); }

TEST_F(RadioGroupTest, APickFiresWithTheNewIndexAndTheSamePickAgainDoesNot) {
  Pick(1);
  Pick(1);
  Pick(2);
  EXPECT_EQ(picks, (std::vector<int>{1, 2}));
}

TEST_F(RadioGroupTest, SettingTheIndexFiresNothingAndMinusOneClears) {
  group->SetItemIndex(2);
  EXPECT_EQ(group->ItemIndex(), 2);
  group->SetItemIndex(-1);
  EXPECT_EQ(group->ItemIndex(), -1);
  EXPECT_TRUE(picks.empty());
  Pick(2);  // after clearing, the same item is a change again
  EXPECT_EQ(picks, std::vector<int>{2});
}

TEST_F(RadioGroupTest, AHandlerMayClearTheSelectionItFiredFor) {
  group->OnClick = [this] {
    picks.push_back(group->ItemIndex());
    group->SetItemIndex(-1);
  };
  Pick(0);
  Pick(0);
  EXPECT_EQ(picks, (std::vector<int>{0, 0}));
  EXPECT_EQ(group->ItemIndex(), -1);
}

}  // namespace
