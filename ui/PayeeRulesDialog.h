// SPDX-License-Identifier: GPL-3.0-or-later
// "Brindlow: Payee Rules", opened from the import window: the envelope each payee's lines are
// given, each rule changed to another envelope or deleted, by keyboard.
#pragma once

#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace ui {

class ImportReview;

class PayeeRulesDialog : public QDialog {
  Q_OBJECT

 public:
  // Shows and changes review's rules; the review's lines follow each change at once.
  PayeeRulesDialog(ImportReview& review, QWidget* parent);

  QListWidget* Rules;
  QComboBox* Envelope;
  QPushButton* ChangeButton;
  QPushButton* DeleteButton;
  QPushButton* CloseButton;
  QLabel* Said;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The rules as the review has them, with the one of payee current when it is there.
  void ShowRules(const std::string& payee = {});
  void ShowCurrent();
  void ChangeCurrent();
  void DeleteCurrent();
  std::string CurrentPayee() const;

  ImportReview& review_;
};

}  // namespace ui
