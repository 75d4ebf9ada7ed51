// SPDX-License-Identifier: GPL-3.0-or-later
// The Accounts window: its list and form, and the checks of what is typed there.
#include "ui/AccountsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/Accessibility.h"

namespace ui {

using namespace ledger;

namespace {

constexpr const char* KindCaptions[] = {"Bank", "Cash", "Card"};

QLineEdit* Field(QWidget* parent, const char* name) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  return field;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

QString AccountLine(const Account& account) {
  return QStringLiteral("%1 (%2): %3 on %4")
      .arg(QString::fromStdString(account.Name),
           QString::fromLatin1(AccountKindWord(account.Kind).data(),
                               static_cast<qsizetype>(AccountKindWord(account.Kind).size())),
           QString::fromStdString(ExactMoneyText(account.Balance)),
           QString::fromStdString(IsoDate(account.AsOf)));
}

AccountsDialog::AccountsDialog(QWidget* parent, AccountList& accounts,
                               std::chrono::year_month_day today, std::function<void()> changed)
    : QDialog(parent),
      accounts_(accounts),
      today_(today),
      changed_(std::move(changed)),
      list_(new QListWidget(this)),
      name_(Field(this, "AccountName")),
      kind_(new QComboBox(this)),
      balance_(Field(this, "AccountBalance")),
      date_(Field(this, "AccountDate")),
      refusal_(new QLabel(this)),
      change_(Button(this, "AccountChange", "&Change")),
      remove_(Button(this, "AccountRemove", "&Remove")) {
  setObjectName(QStringLiteral("Accounts"));
  setWindowTitle(QStringLiteral("Brindlow: Accounts"));
  list_->setObjectName(QStringLiteral("AccountList"));
  list_->setAccessibleName(QStringLiteral("Accounts"));
  kind_->setObjectName(QStringLiteral("AccountKind"));
  for (const char* caption : KindCaptions) kind_->addItem(QString::fromLatin1(caption));
  forms::KeepChoiceDescribed(*kind_);
  date_->setText(QString::fromStdString(IsoDate(today_)));
  date_->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
  balance_->setPlaceholderText(QStringLiteral("1234.56"));
  refusal_->setObjectName(QStringLiteral("AccountRefusal"));
  refusal_->setWordWrap(true);
  forms::SetWarning(*refusal_, true);

  auto* form = new QFormLayout;
  const auto row = [form](const char* caption, QWidget* field) {
    auto* label = new QLabel(QString::fromLatin1(caption));
    label->setBuddy(field);
    form->addRow(label, field);
  };
  row("&Name:", name_);
  row("&Kind:", kind_);
  row("&Balance:", balance_);
  row("As &of:", date_);

  auto* add = Button(this, "AccountAdd", "&Add");
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {add, change_, remove_}) buttons->addWidget(button);
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
  close->setObjectName(QStringLiteral("AccountsClose"));

  auto* layout = new QVBoxLayout(this);
  auto* listLabel = new QLabel(QStringLiteral("Accoun&ts:"), this);
  listLabel->setBuddy(list_);
  layout->addWidget(listLabel);
  layout->addWidget(list_);
  layout->addLayout(form);
  layout->addWidget(refusal_);
  layout->addLayout(buttons);
  layout->addWidget(close);

  connect(list_, &QListWidget::currentRowChanged, this, [this] { Picked(); });
  connect(add, &QPushButton::clicked, this, [this] { Add(); });
  connect(change_, &QPushButton::clicked, this, [this] { Change(); });
  connect(remove_, &QPushButton::clicked, this, [this] { Remove(); });
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  Fill();
  resize(420, 360);
}

void AccountsDialog::Fill() {
  const int current = list_->currentRow();
  list_->clear();
  for (const Account& account : accounts_) list_->addItem(AccountLine(account));
  list_->setCurrentRow(std::min(current, list_->count() - 1));
  Picked();
}

void AccountsDialog::Picked() {
  const int row = list_->currentRow();
  change_->setEnabled(row >= 0);
  remove_->setEnabled(row >= 0);
  if (row < 0) return;
  const Account& account = accounts_[static_cast<std::size_t>(row)];
  name_->setText(QString::fromStdString(account.Name));
  kind_->setCurrentIndex(static_cast<int>(account.Kind));
  balance_->setText(QString::fromStdString(ExactMoneyText(account.Balance)));
  date_->setText(QString::fromStdString(IsoDate(account.AsOf)));
}

std::optional<Account> AccountsDialog::Typed() {
  const AccountOrRefusal checked =
      CheckAccount({name_->text().toStdString(), static_cast<AccountKind>(kind_->currentIndex()),
                    balance_->text().toStdString(), date_->text().toStdString()},
                   today_);
  refusal_->setText(QString::fromStdString(checked.Refusal));
  refusal_->setAccessibleName(refusal_->text());
  return checked.Accepted;
}

void AccountsDialog::Add() {
  const std::optional<Account> account = Typed();
  if (!account) return;
  accounts_.push_back(*account);
  list_->setCurrentRow(-1);
  Fill();
  list_->setCurrentRow(list_->count() - 1);
  changed_();
}

void AccountsDialog::Change() {
  const int row = list_->currentRow();
  const std::optional<Account> account = Typed();
  if (row < 0 || !account) return;
  Account& kept = accounts_[static_cast<std::size_t>(row)];
  const std::string id = kept.Id;  // an imported account stays the statement's
  kept = *account;
  kept.Id = id;
  Fill();
  changed_();
}

void AccountsDialog::Remove() {
  const int row = list_->currentRow();
  if (row < 0) return;
  accounts_.erase(accounts_.begin() + row);
  Fill();
  changed_();
}

}  // namespace ui
