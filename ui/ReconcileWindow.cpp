// SPDX-License-Identifier: GPL-3.0-or-later
// The reconcile window and the choice of the difference's envelope. The difference line is a
// notice line, so that a screen reader hears it when it changes; each field is named after its
// account for the reader too.
#include "ui/ReconcileWindow.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>
#include <limits>
#include <utility>

#include "forms/Accessibility.h"
#include "forms/NoticeLine.h"
#include "forms/Text.h"
#include "ledger/BudgetArithmetic.h"
#include "ledger/Reconcile.h"
#include "storage/EInOutError.h"
#include "storage/HistoryFile.h"
#include "storage/HistoryJournal.h"
#include "storage/HistoryStore.h"
#include "ui/BudgetState.h"
#include "ui/ReconcileHistory.h"

namespace ui {

using namespace ledger;
using namespace storage;

namespace {

// How long the typing pauses before the difference is read out.
constexpr int AnnounceAfterMilliseconds = 700;
// A notice line that stays: the difference and the refusals are there until they change.
constexpr int ShownForGood = std::numeric_limits<int>::max();

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

QLineEdit* Field(QWidget* parent, const QString& name, const QString& spoken, const QString& text) {
  auto* field = new QLineEdit(text, parent);
  field->setObjectName(name);
  field->setAccessibleName(spoken);
  return field;
}

// Hidden until it has something to say: an empty notification would be read as one.
forms::NoticeLine* Line(QWidget* parent, const char* name) {
  return new forms::NoticeLine(parent, name, {}, parent->font(), ShownForGood);
}

// A column's heading that shows its access key, which takes the focus to the column's first
// field. Not the fields' label: a screen reader would read each field by the heading rather
// than by its own name, which says the account ("Giro balance").
QLabel* Heading(QWidget* parent, const QString& before, QChar key, const QString& after,
                QWidget* first) {
  auto* heading =
      new QLabel(before + QStringLiteral("<u>") + key + QStringLiteral("</u>") + after, parent);
  heading->setTextFormat(Qt::RichText);
  if (first) {
    // A letter's key is its upper case's code.
    const auto letter = static_cast<Qt::Key>(key.toUpper().unicode());
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | letter), parent);
    QObject::connect(shortcut, &QShortcut::activated, first, [first] {
      first->setFocus(Qt::ShortcutFocusReason);
      if (auto* field = qobject_cast<QLineEdit*>(first)) field->selectAll();
    });
  }
  return heading;
}

// Shows text on line in the warning colour or not, and has a screen reader read it once a
// pause in the typing lets it: at once when timer is nothing.
void Say(forms::NoticeLine& line, const QString& text, bool warning, QTimer* timer) {
  forms::SetWarning(line, warning);
  if (line.text() == text) return;
  line.setText(text);
  line.setAccessibleName(text);
  if (timer)
    timer->start();
  else
    line.Post(text);
}

// The rows of History.csv, those still waiting in its journal after them; none with the
// reason in failure when the file cannot be read.
HistoryStore SavedRows(const BudgetState& state, QString& failure) {
  HistoryStore rows;
  try {
    // The older rows of a file over the reading limit are not counted: only the rows are used.
    rows =
        std::move(ReadNewestStored(HistoryFile(state.Folder.path, *state.Folder.fs), false).Rows);
  } catch (const EInOutError& error) {
    failure = Utf8(UnreadableHistoryText(error)) + QLatin1Char('.');
  }
  for (const HistoryRow& row : HistoryJournal(state.Folder.path, *state.Folder.fs).Waiting())
    rows.Append(row);
  return rows;
}

QString SpokenTime(const std::string& time) {
  const QDateTime at = QDateTime::fromString(Utf8(time), Qt::ISODate);
  return at.isValid() ? QLocale::c().toString(at, QStringLiteral("d MMMM yyyy, hh:mm"))
                      : Utf8(time);
}

QPushButton* Button(const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption));
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

}  // namespace

ReconcileWindow::ReconcileWindow(QWidget* parent, const BudgetState& state,
                                 std::chrono::year_month_day today, int row, ReconcileApply apply)
    : QDialog(parent),
      DoneButton(Button("ReconcileDone", "&Done")),
      RecordButton(Button("ReconcileRecord", "&Record the difference\u2026")),
      Changes(new QTableView(this)),
      ChangesStatus(new QLabel(this)),
      table_(state.Table),
      accounts_(state.Accounts.List),
      today_(today),
      row_(row),
      apply_(std::move(apply)) {
  setObjectName(QStringLiteral("Reconcile"));
  setWindowTitle(QStringLiteral("Brindlow: Reconcile"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(
      new QLabel(QStringLiteral("Type each account's balance as the bank shows it today."), this));

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Account"), this), 0, 0);
  for (std::size_t i = 0; i < accounts_.size(); ++i) {
    const Account& account = accounts_[i];
    const QString name = Utf8(account.Name);
    const QString number = QString::number(i);
    // An import set its balance and date from the statement; a balance typed by hand is
    // the bank's today.
    const QString date = Utf8(IsoDate(account.Id.empty() ? today : account.AsOf));
    Balances.push_back(Field(this, QStringLiteral("ReconcileBalance") + number,
                             name + QStringLiteral(" balance"),
                             Utf8(ExactMoneyText(account.Balance))));
    Dates.push_back(Field(this, QStringLiteral("ReconcileDate") + number,
                          name + QStringLiteral(" as of"), date));
    Dates.back()->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    const int line = static_cast<int>(i) + 1;
    grid->addWidget(new QLabel(QStringLiteral("%1 (%2)").arg(
                                   name, QString::fromLatin1(AccountKindWord(account.Kind).data())),
                               this),
                    line, 0);
    grid->addWidget(Balances.back(), line, 1);
    grid->addWidget(Dates.back(), line, 2);
    for (QLineEdit* field : {Balances.back(), Dates.back()})
      connect(field, &QLineEdit::textChanged, this, [this] { Recompute(); });
  }
  grid->addWidget(Heading(this, {}, u'B', QStringLiteral("alance"),
                          Balances.empty() ? nullptr : Balances.front()),
                  0, 1);
  grid->addWidget(Heading(this, QStringLiteral("As "), u'o', QStringLiteral("f"),
                          Dates.empty() ? nullptr : Dates.front()),
                  0, 2);
  layout->addLayout(grid);

  auto* difference = Line(this, "ReconcileDifference");
  Difference = difference;
  layout->addWidget(difference);
  announce_.setSingleShot(true);
  announce_.setInterval(AnnounceAfterMilliseconds);
  connect(&announce_, &QTimer::timeout, this,
          [difference] { difference->Post(difference->text()); });

  QString failure;
  History = new ReconcileHistory(SavedRows(state, failure), state.PendingHistory, accounts_, this);
  const QString since = History->LastReconcile()
                            ? QStringLiteral("since the last reconcile, on %1")
                                  .arg(SpokenTime(*History->LastReconcile()))
                            : QStringLiteral("since the first, as there was no reconcile yet");
  auto* changesLabel = new QLabel(QStringLiteral("Ch&anges %1:").arg(since), this);
  changesLabel->setBuddy(Changes);
  Changes->setObjectName(QStringLiteral("ReconcileChanges"));
  Changes->setAccessibleName(QStringLiteral("Changes ") + since);
  Changes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Changes->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Tab and Shift+Tab leave the table, as from every other control; the arrows move in it.
  Changes->setTabKeyNavigation(false);
  Changes->verticalHeader()->hide();
  Changes->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows as high as the text needs; set before the rows are there, which would each be
  // resized otherwise.
  Changes->verticalHeader()->setDefaultSectionSize(Changes->fontMetrics().height() + 6);
  Changes->setModel(History);
  // The headings read across the whole row; the columns fit their widest text, measured on
  // samples rather than on every row.
  for (const int heading : History->Headings())
    Changes->setSpan(heading, 0, 1, ReconcileHistory::ColumnCount);
  const QFontMetrics metrics = Changes->fontMetrics();
  const int padding = 2 * metrics.horizontalAdvance(u'x');
  const std::pair<int, const char*> widest[] = {
      {ReconcileHistory::TimeColumn, "2027-01-04T12:00:00"},
      {ReconcileHistory::ActionColumn, "Reconcile"},
      {ReconcileHistory::CategoryColumn, "Entertainment"},
      {ReconcileHistory::AmountColumn, "-32768"},
      {ReconcileHistory::BalanceColumn, "Balance"},
      {ReconcileHistory::DateColumn, "2027-01-04"}};
  for (const auto& [column, text] : widest)
    Changes->setColumnWidth(column, metrics.horizontalAdvance(QString::fromLatin1(text)) + padding);
  Changes->horizontalHeader()->setStretchLastSection(true);
  ChangesStatus->setObjectName(QStringLiteral("ReconcileChangesStatus"));
  ChangesStatus->setText(failure.isEmpty() && History->RowsListed() == 0
                             ? QStringLiteral("No changes since.")
                             : failure);
  ChangesStatus->setVisible(!ChangesStatus->text().isEmpty());
  layout->addWidget(changesLabel);
  layout->addWidget(Changes, 1);
  layout->addWidget(ChangesStatus);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(DoneButton, QDialogButtonBox::AcceptRole);
  buttons->addButton(RecordButton, QDialogButtonBox::ActionRole);
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  close->setObjectName(QStringLiteral("ReconcileClose"));
  close->setText(QStringLiteral("&Close"));
  layout->addWidget(buttons);
  connect(DoneButton, &QPushButton::clicked, this, [this] { Done(); });
  connect(RecordButton, &QPushButton::clicked, this, [this] { Record(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  Recompute();
  // The first thing said is where things stand; the focus starts in the first balance.
  difference->Post(difference->text());
  announce_.stop();
  if (!Balances.empty()) Balances.front()->setFocus();
  resize(760, 500);
}

void ReconcileWindow::Recompute() {
  std::vector<TypedBalance> typed;
  for (std::size_t i = 0; i < Balances.size(); ++i)
    typed.push_back({Balances[i]->text().toStdString(), Dates[i]->text().toStdString()});
  const ReconciledAccounts checked = CheckReconcile(accounts_, typed, today_);
  auto& line = static_cast<forms::NoticeLine&>(*Difference);
  if (!checked.Accepted) {
    reconciled_.reset();
    Say(line, Utf8(checked.Refusal), true, &announce_);
  } else {
    const std::int64_t envelopes = table_.TotalBalance;
    reconciled_ = Reconciled{*checked.Accepted, checked.Total, checked.Total - envelopes, 0};
    Say(line, Utf8(DifferenceText(checked.Total, envelopes)), envelopes > checked.Total,
        &announce_);
  }
  const bool agrees = reconciled_ && reconciled_->Difference == 0;
  DoneButton->setEnabled(agrees);
  RecordButton->setEnabled(reconciled_ && !agrees);
  // Enter does what can be done.
  DoneButton->setDefault(agrees);
  RecordButton->setDefault(reconciled_ && !agrees);
}

void ReconcileWindow::Done() {
  if (!reconciled_ || reconciled_->Difference != 0) return;
  if (const std::optional<std::string> refusal = apply_(*reconciled_)) {
    Say(static_cast<forms::NoticeLine&>(*Difference), Utf8(*refusal), true, nullptr);
    return;
  }
  accept();
}

void ReconcileWindow::Record() {
  if (!reconciled_ || reconciled_->Difference == 0) return;
  const Reconciled settled = *reconciled_;
  DifferenceDialog dialog(this, table_, settled.Difference, row_, [this, &settled](int envelope) {
    Reconciled booked = settled;
    booked.Envelope = envelope;
    return apply_(booked);
  });
  if (dialog.exec() == QDialog::Accepted) accept();
}

DifferenceDialog::DifferenceDialog(QWidget* parent, const CategoryTable& table,
                                   std::int64_t difference, int row,
                                   std::function<std::optional<std::string>(int)> book)
    : QDialog(parent), Envelopes(new QListWidget(this)), book_(std::move(book)) {
  setObjectName(QStringLiteral("RecordDifference"));
  setWindowTitle(QStringLiteral("Brindlow: Record the Difference"));
  const bool deposit = difference > 0;
  const QString amount = Utf8(AmountText(deposit ? difference : -difference));
  auto* label =
      new QLabel(deposit ? QStringLiteral("&Deposit the %1 not in any envelope into:").arg(amount)
                         : QStringLiteral("Take the %1 more in envelopes than in the "
                                          "accounts as an &expense from:")
                               .arg(amount),
                 this);
  label->setBuddy(Envelopes);
  Envelopes->setObjectName(QStringLiteral("DifferenceEnvelopes"));
  Envelopes->setAccessibleName(label->text().remove(QLatin1Char('&')));
  if (deposit) {
    Envelopes->addItem(QStringLiteral("All Categories"));
    positions_.push_back(AllEnvelopes);
  }
  int current = 0;
  for (int i = 1; i <= table.CatCount; ++i) {
    if (!table.InUse(i)) continue;
    if (i == row && !deposit) current = static_cast<int>(positions_.size());
    Envelopes->addItem(forms::ToQString(table.CatName[i]));
    positions_.push_back(i);
  }
  Envelopes->setCurrentRow(current);
  auto* refusal = Line(this, "DifferenceRefusal");
  forms::SetWarning(*refusal, true);
  Refusal = refusal;

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("&Book"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("DifferenceBook"));
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setObjectName(QStringLiteral("DifferenceCancel"));
  connect(ok, &QPushButton::clicked, this, [this] { Book(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Enter reaches the default button; an activation would book a second time.
  connect(Envelopes, &QListWidget::itemDoubleClicked, this, [this] { Book(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(Envelopes, 1);
  layout->addWidget(refusal);
  layout->addWidget(buttons);
  Envelopes->setFocus();
  resize(360, 360);
}

void DifferenceDialog::Book() {
  const int at = Envelopes->currentRow();
  if (at < 0) return;
  if (const std::optional<std::string> refusal = book_(positions_[static_cast<std::size_t>(at)])) {
    Say(static_cast<forms::NoticeLine&>(*Refusal), Utf8(*refusal), true, nullptr);
    return;
  }
  accept();
}

}  // namespace ui
