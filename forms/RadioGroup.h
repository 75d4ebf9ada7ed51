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

  // Fires after the user's pick has changed the selection; ItemIndex is already the pick.
  std::function<void()> OnClick;

 private:
  QButtonGroup buttons_;
  bool settingByCode_ = false;
};

}  // namespace forms
