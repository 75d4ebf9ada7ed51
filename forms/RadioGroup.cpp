// The items share the height below the caption evenly, one column.
#include "RadioGroup.h"

#include <QFontMetrics>
#include <QRadioButton>

#include "Application.h"
#include "Text.h"

namespace forms {

RadioGroup::RadioGroup(QWidget* parent, const char* name, const QRect& place, const QFont& font,
                       std::string_view caption, std::initializer_list<std::string_view> items)
    : QGroupBox(ToQString(caption), parent), buttons_(this) {
  setObjectName(QString::fromLatin1(name));
  setGeometry(place);
  setFont(font);
  const int top = QFontMetrics(font).height();
  const int itemHeight = (place.height() - top - 4) / static_cast<int>(items.size());
  int id = 0;
  for (std::string_view caption : items) {
    auto* item = new QRadioButton(ToQString(caption), this);
    item->setGeometry(8, top + id * itemHeight, place.width() - 12, itemHeight);
    buttons_.addButton(item, id++);
  }
  connect(&buttons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked && !settingByCode_ && OnClick) RunHandler(OnClick);
  });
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
