// SPDX-License-Identifier: GPL-3.0-or-later
// The list of payee rules with the envelope of the current one, and its Change and Delete.
#include "ui/PayeeRulesDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/Text.h"
#include "ui/ImportReview.h"

namespace ui {

namespace {

// A rule as the list says it, whole, for the eye and for a screen reader alike.
QString RuleText(const std::string& payee, const std::string& envelope) {
  return QString::fromStdString(payee) + QStringLiteral(": ") + forms::ToQString(envelope);
}

}  // namespace

PayeeRulesDialog::PayeeRulesDialog(ImportReview& review, QWidget* parent)
    : QDialog(parent),
      Rules(new QListWidget(this)),
      Envelope(new QComboBox(this)),
      ChangeButton(new QPushButton(QStringLiteral("&Change"), this)),
      DeleteButton(new QPushButton(QStringLiteral("&Delete"), this)),
      CloseButton(new QPushButton(QStringLiteral("Close"), this)),
      Said(new QLabel(this)),
      review_(review) {
  setObjectName(QStringLiteral("PayeeRulesDialog"));
  setWindowTitle(QStringLiteral("Brindlow: Payee Rules"));
  auto* rulesCaption = new QLabel(QStringLiteral("Payee &rules (payee: envelope):"), this);
  rulesCaption->setBuddy(Rules);
  Rules->setObjectName(QStringLiteral("Rules"));
  Rules->setAccessibleName(QStringLiteral("Payee rules"));
  auto* envelopeCaption = new QLabel(QStringLiteral("&Envelope:"), this);
  envelopeCaption->setBuddy(Envelope);
  Envelope->setObjectName(QStringLiteral("Envelope"));
  Envelope->setAccessibleName(QStringLiteral("Envelope"));
  Envelope->addItem(QLatin1String(AllCategoriesName),
                    QVariant::fromValue(forms::ToQString(AllCategoriesName)));
  for (int p = 1; p <= review_.Table().EntriesInUse(); ++p) {
    const QString name = forms::ToQString(review_.Table().CatName[static_cast<std::size_t>(p)]);
    Envelope->addItem(name, name);
  }
  ChangeButton->setObjectName(QStringLiteral("btnChange"));
  DeleteButton->setObjectName(QStringLiteral("btnDelete"));
  CloseButton->setObjectName(QStringLiteral("btnClose"));
  Said->setObjectName(QStringLiteral("Said"));
  Said->setWordWrap(true);
  connect(ChangeButton, &QPushButton::clicked, this, &PayeeRulesDialog::ChangeCurrent);
  connect(DeleteButton, &QPushButton::clicked, this, &PayeeRulesDialog::DeleteCurrent);
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(Rules, &QListWidget::currentRowChanged, this, [this] { ShowCurrent(); });
  Rules->installEventFilter(this);
  Envelope->installEventFilter(this);

  auto* choice = new QHBoxLayout;
  choice->addWidget(envelopeCaption);
  choice->addWidget(Envelope, 1);
  choice->addWidget(ChangeButton);
  choice->addWidget(DeleteButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rulesCaption);
  layout->addWidget(Rules, 1);
  layout->addLayout(choice);
  layout->addWidget(Said);
  auto* close = new QHBoxLayout;
  close->addStretch();
  close->addWidget(CloseButton);
  layout->addLayout(close);
  setTabOrder(Rules, Envelope);
  setTabOrder(Envelope, ChangeButton);
  setTabOrder(ChangeButton, DeleteButton);
  setTabOrder(DeleteButton, CloseButton);
  const QFontMetrics metrics = fontMetrics();
  resize(metrics.averageCharWidth() * 60, metrics.height() * 20);
  ShowRules();
  Rules->setFocus();
}

bool PayeeRulesDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  // Enter on the envelope chosen changes the rule, as Change does, and does not close.
  if (watched == Envelope && enter) {
    ChangeCurrent();
    return true;
  }
  if (watched == Rules) {
    if (key == Qt::Key_Delete) {
      DeleteCurrent();
      return true;
    }
    if (enter) {
      // The envelope is chosen next, then Change.
      if (Rules->currentItem()) Envelope->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void PayeeRulesDialog::ShowRules(const std::string& payee) {
  Rules->clear();
  int current = 0;
  for (const auto& [rulePayee, envelope] : review_.Rules()) {
    if (rulePayee == payee) current = Rules->count();
    auto* item = new QListWidgetItem(RuleText(rulePayee, envelope), Rules);
    item->setData(Qt::UserRole, QByteArray::fromStdString(rulePayee));
  }
  const bool any = Rules->count() > 0;
  if (any) Rules->setCurrentRow(std::min(current, Rules->count() - 1));
  Envelope->setEnabled(any);
  ChangeButton->setEnabled(any);
  DeleteButton->setEnabled(any);
  if (!any)
    Said->setText(
        QStringLiteral("No payee rules yet: the envelope chosen for a payee's "
                       "line becomes its rule at the import."));
  ShowCurrent();
}

void PayeeRulesDialog::ShowCurrent() {
  const QListWidgetItem* item = Rules->currentItem();
  if (!item) return;
  const auto rule = review_.Rules().find(CurrentPayee());
  if (rule == review_.Rules().end()) return;
  // A rule's envelope that the table no longer has shows none.
  Envelope->setCurrentIndex(Envelope->findData(forms::ToQString(rule->second)));
}

std::string PayeeRulesDialog::CurrentPayee() const {
  const QListWidgetItem* item = Rules->currentItem();
  return item ? item->data(Qt::UserRole).toByteArray().toStdString() : std::string();
}

void PayeeRulesDialog::ChangeCurrent() {
  if (!Rules->currentItem() || Envelope->currentIndex() < 0) return;
  const std::string payee = CurrentPayee();
  const std::string envelope = forms::FromQString(Envelope->currentData().toString());
  review_.SetRule(payee, envelope);
  ShowRules(payee);
  Said->setText(QStringLiteral("Changed: ") + RuleText(payee, envelope) + QStringLiteral("."));
  Rules->setFocus();
}

void PayeeRulesDialog::DeleteCurrent() {
  if (!Rules->currentItem()) return;
  const std::string payee = CurrentPayee();
  const int row = Rules->currentRow();
  review_.SetRule(payee, {});
  ShowRules();
  if (Rules->count() > 0) Rules->setCurrentRow(std::min(row, Rules->count() - 1));
  Said->setText(QStringLiteral("Deleted the rule of ") + QString::fromStdString(payee) +
                QStringLiteral("."));
  Rules->setFocus();
}

}  // namespace ui
