// SPDX-License-Identifier: GPL-3.0-or-later
// Every dialog belongs to the active window, so that it stays in front of it.
#include "forms/Dialogs.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/OwnedDialog.h"
#include "forms/Text.h"

namespace forms {

constexpr int InputBoxFieldLength = 255;

std::optional<std::string> QtDialogs::InputBox(const std::string& caption,
                                               const std::string& prompt,
                                               const std::string& defaultText,
                                               const std::string& fieldDescription) {
  QDialog dialog(DialogOwner());
  dialog.setObjectName(QStringLiteral("InputBox"));
  dialog.setWindowTitle(ToQString(caption));
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(ToQString(prompt), &dialog);
  label->setTextFormat(Qt::PlainText);
  auto* field = new QLineEdit(ToQString(defaultText), &dialog);
  field->setMaxLength(InputBoxFieldLength);
  field->selectAll();
  field->setAccessibleDescription(ToQString(fieldDescription));
  label->setBuddy(field);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(label);
  layout->addWidget(field);
  layout->addWidget(buttons);
  dialog.setMinimumWidth(320);
  PrepareOwnedDialog(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return FromQString(field->text());
}

Dialogs::Answer QtDialogs::Confirm(const std::string& question) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), ToQString(question),
                  QMessageBox::NoButton, DialogOwner());
  QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
  QPushButton* cancel = box.addButton(QStringLiteral("&Cancel"), QMessageBox::RejectRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(cancel);
  PrepareOwnedDialog(box);
  box.exec();
  if (box.clickedButton() == yes) return Answer::Yes;
  if (box.clickedButton() == no) return Answer::No;
  return Answer::Cancel;
}

Dialogs::Answer QtDialogs::ConfirmYesNo(const std::string& question) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), ToQString(question),
                  QMessageBox::NoButton, DialogOwner());
  QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
  // Asked before replacing a file the user may not know about: a stray Enter keeps it.
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  PrepareOwnedDialog(box);
  box.exec();
  return box.clickedButton() == yes ? Answer::Yes : Answer::No;
}

Dialogs::Answer QtDialogs::Offer(const std::string& message, const std::string& first,
                                 const std::string& second) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Brindlow"), ToQString(message),
                  QMessageBox::NoButton, DialogOwner());
  QPushButton* yes = box.addButton(ToQString(first), QMessageBox::AcceptRole);
  QPushButton* no = box.addButton(ToQString(second), QMessageBox::RejectRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  PrepareOwnedDialog(box);
  box.exec();
  return box.clickedButton() == yes ? Answer::Yes : Answer::No;
}

std::optional<std::filesystem::path> QtDialogs::SaveFileName(
    const std::string& caption, const std::filesystem::path& defaultPath) {
  const QString chosen = QFileDialog::getSaveFileName(
      DialogOwner(), ToQString(caption), QFile::decodeName(defaultPath.c_str()),
      QStringLiteral("CSV files (*.csv);;All files (*)"));
  if (chosen.isEmpty()) return std::nullopt;
  return std::filesystem::path(QFile::encodeName(chosen).toStdString());
}

std::vector<std::filesystem::path> QtDialogs::OpenFileNames(const std::string& caption,
                                                            const std::filesystem::path& folder) {
  const QStringList chosen = QFileDialog::getOpenFileNames(
      DialogOwner(), ToQString(caption), QFile::decodeName(folder.c_str()),
      QStringLiteral("Bank statements (*.ofx *.qfx *.qif *.xml *.sta *.mt940 *.940 *.csv *.txt);;"
                     "All files (*)"));
  std::vector<std::filesystem::path> paths;
  for (const QString& path : chosen) paths.emplace_back(QFile::encodeName(path).toStdString());
  return paths;
}

}  // namespace forms
