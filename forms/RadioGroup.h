// SPDX-License-Identifier: GPL-3.0-or-later
// A captioned group of radio items with one selected index (-1 for none); a click
// event only when the user's pick changes the selection.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <functional>
#include <span>
#include <string_view>

namespace forms {

class RadioGroup : public QGroupBox {
 public:
  RadioGroup(QWidget* parent, const char* name, const QRect& place, const QFont& font,
             std::string_view caption, std::span<const std::string_view> items);

  int ItemIndex() const { return buttons_.checkedId(); }
  // Sets the selection (-1: none) without a click event.
  void SetItemIndex(int index);

  // The item that the focus goes to when the group is reached: the selected one, else the
  // first. Given the focus itself, the group would be read as a bare panel.
  QWidget* FocusItem() const;

  // Has each item described as description followed by its place in the group ("Changes the
  // period of Rent. 3 of 7"; "1 of 2" alone when description is empty), for screen readers:
  // Qt tells them nothing of the group an item is in, and Orca reads an item's description
  // on arriving at it.
  void DescribeItems(const QString& description);

  // Fires after the user's pick has changed the selection; ItemIndex is already the pick.
  std::function<void()> OnClick;

 private:
  QButtonGroup buttons_;
  bool settingByCode_ = false;
};

}  // namespace forms
