// SPDX-License-Identifier: GPL-3.0-or-later
// The Accounts window of the Bank menu: the accounts listed with their balances, and a form to
// add one, change the one picked (its name, kind, balance and date) or remove it. A field that
// does not read is refused in the window, which names it.
#pragma once

#include <QDialog>
#include <chrono>
#include <functional>
#include <optional>

#include "ledger/Accounts.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ui {

class AccountsDialog : public QDialog {
 public:
  // Changes accounts in place; today bounds the dates. changed runs after each change.
  AccountsDialog(QWidget* parent, ledger::AccountList& accounts, std::chrono::year_month_day today,
                 std::function<void()> changed);

 private:
  void Fill();
  void Picked();
  // The account the form holds, or nothing with the refusal shown.
  std::optional<ledger::Account> Typed();
  void Add();
  void Change();
  void Remove();

  ledger::AccountList& accounts_;
  std::chrono::year_month_day today_;
  std::function<void()> changed_;
  QListWidget* list_;
  QLineEdit* name_;
  QComboBox* kind_;
  QLineEdit* balance_;
  QLineEdit* date_;
  QLabel* refusal_;
  QPushButton* change_;
  QPushButton* remove_;
};

// A line of the list: "Giro (bank): 1234.56 on 2026-12-31".
QString AccountLine(const ledger::Account& account);

}  // namespace ui
