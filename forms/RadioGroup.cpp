// SPDX-License-Identifier: GPL-3.0-or-later
// The items share the height inside the frame evenly, in one column.
#include "forms/RadioGroup.h"

#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include "forms/Application.h"
#include "forms/Text.h"

namespace forms {

RadioGroup::RadioGroup(QWidget* parent, const char* name, const QRect& place, const QFont& font,
                       std::string_view caption, std::span<const std::string_view> items)
    : QGroupBox(ToQString(caption), parent), buttons_(this) {
  setObjectName(QString::fromLatin1(name));
  setGeometry(place);
  setFont(font);
  // Opaque, so that a group lying over another control hides it.
  setAutoFillBackground(true);
  QStyleOptionGroupBox option;
  initStyleOption(&option);
  const QRect inside =
      style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this);
  const int itemHeight = inside.height() / static_cast<int>(items.size());
  // A small indent from the frame leaves room for "Selected Categories" in 121 pixels.
  constexpr int ItemIndent = 2;
  int id = 0;
  for (std::string_view itemCaption : items) {
    auto* item = new QRadioButton(ToQString(itemCaption), this);
    item->setGeometry(inside.left() + ItemIndent, inside.top() + id * itemHeight,
                      inside.width() - ItemIndent, itemHeight);
    buttons_.addButton(item, id++);
  }
  DescribeItems(QString());
  connect(&buttons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked && !settingByCode_ && OnClick) RunHandler(this, OnClick);
  });
}

QWidget* RadioGroup::FocusItem() const {
  QAbstractButton* checked = buttons_.checkedButton();
  return checked ? checked : buttons_.button(0);
}

void RadioGroup::DescribeItems(const QString& description) {
  const QList<QAbstractButton*> items = buttons_.buttons();
  for (qsizetype i = 0; i < items.size(); ++i) {
    QString said = QStringLiteral("%1 of %2").arg(i + 1).arg(items.size());
    if (!description.isEmpty()) said.prepend(description + QLatin1Char(' '));
    if (items[i]->accessibleDescription() != said) items[i]->setAccessibleDescription(said);
  }
}

void RadioGroup::SetItemIndex(int index) {
  settingByCode_ = true;
  if (QAbstractButton* item = buttons_.button(index)) {
    item->setChecked(true);
  } else if (QAbstractButton* checked = buttons_.checkedButton()) {
    // An exclusive group cannot be emptied by unchecking its one checked item.
    buttons_.setExclusive(false);
    checked->setChecked(false);
    buttons_.setExclusive(true);
  }
  settingByCode_ = false;
}

}  // namespace forms
