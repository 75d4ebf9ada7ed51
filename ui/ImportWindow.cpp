// SPDX-License-Identifier: GPL-3.0-or-later
// The import window's table, its keys and buttons, and the status line that says what the
// import waits for.
#include "ui/ImportWindow.h"

#include <QBrush>
#include <QColor>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>
#include <set>

#include "forms/Dialogs.h"
#include "forms/Text.h"
#include "ui/PayeeRulesDialog.h"

namespace ui {

using namespace ledger;
using namespace storage;

namespace {

// Text of a line that is not imported: greyed, still 7:1 against the white background.
const QColor Greyed(0x59, 0x59, 0x59);
// A pause in typing longer than this starts a new name.
constexpr qint64 TypingPauseMs = 1000;

// Writes a split as "Food 20, Rent 5", the form SplitLine reads back, so the text can be offered
// for editing. It is empty for a line that is not split.
QString PartsText(const ImportReview& review, const ReviewLine& line) {
  QStringList parts;
  for (const auto& [p, part] : line.Split)
    parts << forms::ToQString(review.EnvelopeName(p)) + QStringLiteral(" ") + QString::number(part);
  return parts.join(QStringLiteral(", "));
}

// An earlier import is tested before Kept, so such a line shows where it came from even when it is
// taken again.
QString StatusText(const ReviewLine& line) {
  QString status;
  if (line.Status == LineStatus::AlreadyImported)
    status = line.Kept ? QStringLiteral("already imported, taken anyway")
                       : QStringLiteral("already imported");
  else if (!line.Kept)
    status = QStringLiteral("skip");
  else if (line.Status == LineStatus::PossibleDuplicate)
    status = QStringLiteral("possible duplicate of ") + QString::fromStdString(line.DuplicateOf);
  else
    status = QStringLiteral("new");
  // The same condition as in ImportReview::Unassigned, so the lines marked here are the ones the
  // status line counts.
  if (line.Kept && line.Whole != 0 && !line.Assigned())
    status += QStringLiteral(", needs an envelope");
  return status;
}

// The envelope a name stands for in review's table; nothing for a name none bears.
std::optional<int> EnvelopeNamed(const ImportReview& review, const QString& name) {
  // An empty name is a valid answer that takes the envelope away; nullopt is kept for a name that
  // cannot be found.
  if (name.isEmpty()) return 0;
  // Tested before the table, so this name stands for sharing out even if a category bears it.
  if (name == QLatin1String(AllCategoriesName)) return AllCategories;
  // The table's names are compared in their stored encoding, exactly and with case.
  const std::string stored = forms::FromQString(name);
  for (int p = 1; p <= review.Table().EntriesInUse(); ++p)
    if (review.Table().CatName[static_cast<std::size_t>(p)] == stored) return p;
  return std::nullopt;
}

}  // namespace

// The model copies no lines: it reads and changes the caller's review, which must outlive it. A
// change made directly in the review shows once Changed is called.
ImportModel::ImportModel(ImportReview& review, QObject* parent)
    : QAbstractTableModel(parent), review_(review) {}

int ImportModel::rowCount(const QModelIndex& parent) const {
  // A table has no rows below a cell, so a valid parent has none.
  return parent.isValid() ? 0 : static_cast<int>(review_.Lines().size());
}

int ImportModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant ImportModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const ReviewLine& line = review_.Lines()[static_cast<std::size_t>(index.row())];
  // An empty QVariant leaves a kept line in the view's own text colour.
  if (role == Qt::ForegroundRole) return line.Kept ? QVariant() : QBrush(Greyed);
  if (role == Qt::TextAlignmentRole)
    return index.column() == Amount || index.column() == Whole
               ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
               : QVariant();
  // Display and edit share one text, so the editor opens with what the cell shows. For a split
  // line that is the list of parts; committed unchanged it normally names no envelope, so setData
  // refuses it and the split stays.
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  switch (index.column()) {
    case Date:
      return QString::fromStdString(IsoDateText(line.Line->date));
    case Payee:
      return QString::fromStdString(line.Line->payee);
    case Memo:
      return QString::fromStdString(line.Line->memo);
    case Amount:
      return QString::fromStdString(ExactAmountText(line.Line->amount));
    case Whole:
      return QString::number(line.Whole);
    case Envelope:
      return line.Split.empty() ? forms::ToQString(review_.EnvelopeName(line.Envelope))
                                : PartsText(review_, line);
    default:
      return StatusText(line);
  }
}

QVariant ImportModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // The names follow the order of the column values, because section is used directly as the
  // index.
  static const char* const names[ColumnCount] = {"Date",  "Payee",    "Memo",  "Amount",
                                                 "Whole", "Envelope", "Status"};
  return QString::fromLatin1(names[section]);
}

Qt::ItemFlags ImportModel::flags(const QModelIndex& index) const {
  const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  return index.column() == Envelope ? flags | Qt::ItemIsEditable : flags;
}

// The way in for both the cell editor and PickByTyping. A name that is not found returns false and
// leaves the review alone.
bool ImportModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || index.column() != Envelope) return false;
  const std::optional<int> envelope = EnvelopeNamed(review_, value.toString());
  if (!envelope) return false;
  review_.SetEnvelope(static_cast<std::size_t>(index.row()), *envelope);
  Changed();
  return true;
}

// Reports the whole table, because one change can reach other rows: an envelope spreads to lines
// of the same payee, and skipping a line shifts the whole units of later ones. With no rows there
// is no last cell to name.
void ImportModel::Changed() {
  if (rowCount() == 0) return;
  Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

// The window works on the caller's review and dialogs by reference, so both must outlive it. The
// apply function does the import and returns the reason for a refusal, or nothing when it went
// through.
ImportWindow::ImportWindow(ImportReview& review, forms::Dialogs& dialogs,
                           std::function<std::optional<std::string>()> apply, QWidget* parent)
    : QDialog(parent),
      Summary(new QLabel(this)),
      Table(new QTableView(this)),
      Status(new QLabel(this)),
      ImportButton(new QPushButton(QStringLiteral("&Import"), this)),
      SkipButton(new QPushButton(QStringLiteral("S&kip or Keep"), this)),
      SplitButton(new QPushButton(QStringLiteral("S&plit\u2026"), this)),
      RulesButton(new QPushButton(QStringLiteral("&Rules\u2026"), this)),
      CancelButton(new QPushButton(QStringLiteral("Cancel"), this)),
      Model(new ImportModel(review, this)),
      review_(review),
      dialogs_(dialogs),
      apply_(std::move(apply)) {
  setObjectName(QStringLiteral("ImportWindow"));
  setWindowTitle(QStringLiteral("Brindlow: Import"));
  Summary->setObjectName(QStringLiteral("Summary"));
  Status->setObjectName(QStringLiteral("Status"));
  Status->setWordWrap(true);
  Table->setObjectName(QStringLiteral("Lines"));
  Table->setAccessibleName(QStringLiteral("Statement lines"));
  Table->setModel(Model);
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setSelectionMode(QAbstractItemView::SingleSelection);
  // Editing by any key is left out, since eventFilter takes typed letters to pick an envelope.
  Table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  Table->verticalHeader()->hide();
  Table->horizontalHeader()->setStretchLastSection(true);
  const QFontMetrics metrics = Table->fontMetrics();
  // One width for each column but the last, which stretches over the rest. The order is that of
  // the model's columns.
  const int widths[ImportModel::ColumnCount - 1] = {
      metrics.horizontalAdvance(QStringLiteral("0000-00-00  ")),
      metrics.averageCharWidth() * 22,
      metrics.averageCharWidth() * 18,
      metrics.horizontalAdvance(QStringLiteral("-00000.00  ")),
      metrics.horizontalAdvance(QStringLiteral("-00000  ")),
      metrics.averageCharWidth() * 16};
  for (int column = 0; column < ImportModel::ColumnCount - 1; ++column)
    Table->setColumnWidth(column, widths[column]);
  // The filter sees the table's keys before the table does; without it Space, Enter and letters
  // would get the view's usual handling.
  Table->installEventFilter(this);
  ImportButton->setObjectName(QStringLiteral("btnImport"));
  SkipButton->setObjectName(QStringLiteral("btnSkip"));
  SplitButton->setObjectName(QStringLiteral("btnSplit"));
  RulesButton->setObjectName(QStringLiteral("btnRules"));
  CancelButton->setObjectName(QStringLiteral("btnCancel"));
  ImportButton->setDefault(true);
  connect(ImportButton, &QPushButton::clicked, this, &ImportWindow::TryImport);
  connect(SkipButton, &QPushButton::clicked, this, &ImportWindow::ToggleSkip);
  connect(SplitButton, &QPushButton::clicked, this, &ImportWindow::SplitLine);
  connect(RulesButton, &QPushButton::clicked, this, &ImportWindow::EditRules);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // Any change the model reports renews the status line and the Import button. ShowStatus is
  // called without a refusal, so an earlier one disappears with the next change.
  connect(Model, &QAbstractItemModel::dataChanged, this, [this] { ShowStatus(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ImportButton);
  buttons->addWidget(SkipButton);
  buttons->addWidget(SplitButton);
  buttons->addWidget(RulesButton);
  buttons->addStretch();
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Summary);
  layout->addWidget(Table, 1);
  layout->addWidget(Status);
  layout->addLayout(buttons);
  setTabOrder(Table, ImportButton);
  setTabOrder(ImportButton, SkipButton);
  setTabOrder(SkipButton, SplitButton);
  setTabOrder(SplitButton, RulesButton);
  setTabOrder(RulesButton, CancelButton);
  // Wide enough for every column of a line, within the screen it opens on.
  const QSize wanted(metrics.averageCharWidth() * 120, metrics.height() * 28);
  // Nine tenths of the free area is the limit, taken for width and height apart: a free area of
  // 1920 by 1040 allows at most 1728 by 936.
  const QRect room = (parent ? parent->screen() : screen())->availableGeometry();
  resize(wanted.boundedTo(room.size() * 9 / 10));

  // Counted by status and not by Kept, so the summary stays right when lines are skipped or kept
  // later.
  std::size_t fresh = 0;
  for (const ReviewLine& line : review_.Lines())
    fresh += line.Status != LineStatus::AlreadyImported;
  // Each file once, in the order of their names.
  std::set<std::string> files;
  for (const StatementFile& file : review_.Files()) files.insert(file.Name);
  QStringList names;
  for (const std::string& file : files) names << QString::fromStdString(file);
  Summary->setText(QStringLiteral("%1: %2 lines, %3 not imported before. Currency: %4.")
                       .arg(names.join(QStringLiteral(", ")))
                       .arg(review_.Lines().size())
                       .arg(fresh)
                       .arg(review_.Currency().empty()
                                ? QStringLiteral("not stated")
                                : QString::fromStdString(review_.Currency())));
  // With a line selected and the focus in the table, keys work at once, without a click first.
  if (!review_.Lines().empty()) Table->setCurrentIndex(Model->index(0, 0));
  Table->setFocus();
  // No change has been reported yet, so the first status and the state of the Import button are
  // set here.
  ShowStatus();
}

// The order matters to PickByTyping, which takes the first name that fits: "All Categories" stands
// before the table's names and is offered only for whole units above zero, as SetEnvelope would
// refuse it for money going out.
QStringList ImportWindow::EnvelopeChoices(std::size_t line) const {
  QStringList choices;
  if (review_.Lines().at(line).Whole > 0) choices << QLatin1String(AllCategoriesName);
  for (int p = 1; p <= review_.Table().EntriesInUse(); ++p)
    choices << forms::ToQString(review_.Table().CatName[static_cast<std::size_t>(p)]);
  return choices;
}

// Returning true ends the event here, so Enter does not also press the dialog's default button and
// Space does not reach the table's selection.
bool ImportWindow::eventFilter(QObject* watched, QEvent* event) {
  // An open editor of the envelope cell takes its keys itself; these are the table's.
  if (watched != Table || event->type() != QEvent::KeyPress)
    return QDialog::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  switch (key->key()) {
    case Qt::Key_Space:
      ToggleSkip();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      TryImport();
      return true;
    case Qt::Key_Delete:
      // Taking the envelope away drops a split as well and does not spread to other lines of the
      // payee.
      if (const auto line = CurrentLine()) {
        review_.SetEnvelope(*line, 0);
        Model->Changed();
      }
      return true;
    default:
      break;
  }
  const QString text = key->text();
  // Ctrl and Alt combinations go on, so the buttons' Alt shortcuts work. Shift is allowed, as
  // capitals need it.
  const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
  // Arrows and Tab have no printable text and pass on to the table, which moves the selection.
  if (!command && !text.isEmpty() && text.at(0).isPrint()) {
    PickByTyping(text);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

std::optional<std::size_t> ImportWindow::CurrentLine() const {
  // The table shows the model directly, without sorting, so a row number is also the index of the
  // line in the review.
  const QModelIndex current = Table->currentIndex();
  if (!current.isValid()) return std::nullopt;
  return static_cast<std::size_t>(current.row());
}

void ImportWindow::ToggleSkip() {
  const auto line = CurrentLine();
  if (!line) return;
  // A skipped line keeps its envelope, so pressing the key twice usually restores it.
  review_.SetKept(*line, !review_.Lines()[*line].Kept);
  Model->Changed();
}

void ImportWindow::PickByTyping(const QString& text) {
  const auto line = CurrentLine();
  if (!line) return;
  // Letters typed close together build one prefix: "r" and then "e" within a second look for "re",
  // while "e" after a longer pause begins anew. The timer is not valid before the first letter.
  if (!sinceTyped_.isValid() || sinceTyped_.elapsed() > TypingPauseMs) typed_.clear();
  sinceTyped_.start();
  typed_ += text;
  const QStringList choices = EnvelopeChoices(*line);
  const auto find = [&choices](const QString& start) -> QString {
    for (const QString& choice : choices)
      if (choice.startsWith(start, Qt::CaseInsensitive)) return choice;
    return {};
  };
  QString choice = find(typed_);
  // A letter that continues no name starts one.
  if (choice.isEmpty() && typed_.size() > 1) {
    // With Food and Rent in the table, "f" picks Food; an "r" right after it makes "fr", which
    // fits nothing, so the search starts again with "r" and finds Rent.
    typed_ = text;
    choice = find(typed_);
  }
  if (choice.isEmpty()) return;
  // Goes through the model as the editor does, so the same checks, spread and refresh follow.
  Model->setData(Model->index(static_cast<int>(*line), ImportModel::Envelope), choice,
                 Qt::EditRole);
}

void ImportWindow::SplitLine() {
  const auto line = CurrentLine();
  // A skipped line is not imported and a line of 0 has nothing to divide, so neither opens the
  // box.
  if (!line || !review_.Lines()[*line].Kept || review_.Lines()[*line].Whole == 0) return;
  const ReviewLine& chosen = review_.Lines()[*line];
  const std::int64_t size = chosen.Whole < 0 ? -chosen.Whole : chosen.Whole;
  QString current = PartsText(review_, chosen);
  // A line with a single envelope is offered as one part of the full size, such as "Food 25",
  // ready to be shortened and added to.
  if (current.isEmpty() && chosen.Envelope > 0)
    current = forms::ToQString(review_.EnvelopeName(chosen.Envelope)) + QStringLiteral(" ") +
              QString::number(size);
  const auto answer = dialogs_.InputBox(
      "Split", "Parts of " + std::to_string(size) + " as envelope and amount, apart by commas:",
      forms::FromQString(current));
  if (!answer) return;
  std::vector<std::pair<int, std::int64_t>> parts;
  // Nothing is changed while the parts are read: the first one that cannot be understood ends the
  // method with the line as it was. Empty pieces, such as after a last comma, are passed over.
  for (const QString& part :
       forms::ToQString(*answer).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString trimmed = part.trimmed();
    // The last blank parts name from amount, so names may contain blanks: "Car repair 40" gives
    // "Car repair" and 40.
    const qsizetype blank = trimmed.lastIndexOf(QLatin1Char(' '));
    bool number = false;
    const qlonglong amount = blank < 0 ? 0 : trimmed.mid(blank + 1).toLongLong(&number);
    const std::optional<int> envelope =
        blank < 0 ? std::nullopt : EnvelopeNamed(review_, trimmed.left(blank).trimmed());
    // Positions of 0 and below are refused, which rules out "All Categories" and an empty name as
    // parts.
    if (!number || !envelope || *envelope <= 0) {
      ShowStatus(QStringLiteral("\"%1\" is no envelope and amount.").arg(trimmed));
      return;
    }
    parts.emplace_back(*envelope, amount);
  }
  // SetSplit does the sum and also refuses an answer without parts. A single part of the full size
  // is accepted and becomes the line's plain envelope.
  if (!review_.SetSplit(*line, std::move(parts))) {
    ShowStatus(QStringLiteral("The parts must add up to %1.").arg(size));
    return;
  }
  Model->Changed();
}

// The dialog works on the same review, so the result of exec is not asked for. The table is
// refreshed in any case, because a changed rule can change the envelope of lines shown.
void ImportWindow::EditRules() {
  PayeeRulesDialog rules(review_, this);
  rules.exec();
  Model->Changed();
  ShowStatus();
}

void ImportWindow::TryImport() {
  // Enter in the table comes here without the button, so its state must be tested; ShowStatus
  // enables it only when nothing is left to assign.
  if (!ImportButton->isEnabled()) return;
  if (const std::optional<std::string> refusal = apply_()) {
    // The window stays open after a refusal with all choices in place, so the user can try again.
    // The full stop is added here, so the reason should come without one.
    ShowStatus(QString::fromStdString(*refusal) + QStringLiteral(". Nothing was imported."));
    return;
  }
  accept();
}

// Sets the button and the text from the same two counts, so they cannot disagree. A refusal is put
// before the usual text and does not replace it. TryImport relies on the button, so this must run
// after any change to the lines.
void ImportWindow::ShowStatus(const QString& refusal) {
  const std::size_t kept = review_.KeptCount(), unassigned = review_.Unassigned();
  ImportButton->setEnabled(kept > 0 && unassigned == 0);
  QString text;
  if (kept == 0)
    text = QStringLiteral("Nothing to import: every line is skipped.");
  else if (unassigned > 0)
    text = QStringLiteral("%1 of %2 lines to import need an envelope: type its name on the line.")
               .arg(unassigned)
               .arg(kept);
  else
    text = QStringLiteral("%1 lines to import.").arg(kept);
  Status->setText(refusal.isEmpty() ? text : refusal + QStringLiteral(" ") + text);
}

}  // namespace ui
