// SPDX-License-Identifier: GPL-3.0-or-later
// Qt centres a dialog over its parent when it opens. The caption is drawn by the window
// manager, whose title bar also holds an icon and the buttons: the dialog is made wide
// enough for the caption in a bold face beside them, or the manager cuts it short.
#include "forms/OwnedDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <algorithm>

namespace forms {
namespace {

// The icon and the buttons of a title bar, with their gaps.
constexpr int TitleBarFurniture = 120;

QString IconName(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::Critical:
      return QStringLiteral("Stop");
    case QMessageBox::Warning:
      return QStringLiteral("Warning");
    case QMessageBox::Question:
      return QStringLiteral("Question");
    case QMessageBox::Information:
    case QMessageBox::NoIcon:
      break;
  }
  return QStringLiteral("Information");
}

// Qt leaves the row of buttons and a message box's icon without a name for a screen reader.
void NameParts(QDialog& dialog) {
  for (auto* buttons : dialog.findChildren<QDialogButtonBox*>())
    if (buttons->accessibleName().isEmpty()) buttons->setAccessibleName(QStringLiteral("Answers"));
  if (auto* box = qobject_cast<QMessageBox*>(&dialog))
    for (auto* label : box->findChildren<QLabel*>())
      if (label->text().isEmpty() && label->accessibleName().isEmpty())
        label->setAccessibleName(IconName(box->icon()));
}

}  // namespace

QWidget* DialogOwner() { return QApplication::activeWindow(); }

void PrepareOwnedDialog(QDialog& dialog) {
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setSizeGripEnabled(false);
  NameParts(dialog);

  QFont titleFont = dialog.font();
  titleFont.setBold(true);
  const int captionWidth =
      QFontMetrics(titleFont).horizontalAdvance(dialog.windowTitle()) + TitleBarFurniture;
  // The fixed size comes from the layout, so a minimum width of the dialog's own goes there too.
  auto* widthForCaption = new QSpacerItem(std::max(captionWidth, dialog.minimumWidth()), 0,
                                          QSizePolicy::Fixed, QSizePolicy::Fixed);
  QLayout* layout = dialog.layout();
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    grid->addItem(widthForCaption, grid->rowCount(), 0, 1, grid->columnCount());
  } else {
    layout->addItem(widthForCaption);
  }
  // A message box fixes its own size as it opens, from the same layout.
  if (!qobject_cast<QMessageBox*>(&dialog)) layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace forms
