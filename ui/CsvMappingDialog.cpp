// SPDX-License-Identifier: GPL-3.0-or-later
// The mapping's controls, each a combo box or a spin box with its label, and the preview of
// the fields and of the lines read.
#include "ui/CsvMappingDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {

using namespace storage;

namespace {

constexpr int PreviewRows = 8;
// The columns a choice of column offers, whatever the first lines hold.
constexpr int MostColumns = 40;

// Adds items with their data; the text says it, the data is what the mapping takes.
void AddItems(QComboBox* box, std::initializer_list<std::pair<const char*, int>> items) {
  for (const auto& [text, value] : items) box->addItem(QString::fromUtf8(text), value);
}

void Choose(QComboBox* box, int value) {
  const int index = box->findData(value);
  box->setCurrentIndex(index >= 0 ? index : 0);
}

int Chosen(const QComboBox* box) { return box->currentData().toInt(); }

}  // namespace

CsvMappingDialog::CsvMappingDialog(const std::string& fileName, std::string bytes,
                                   const CsvMapping& mapping, QWidget* parent)
    : QDialog(parent),
      Delimiter(new QComboBox(this)),
      Encoding(new QComboBox(this)),
      HeaderLines(new QSpinBox(this)),
      DateColumn(new QComboBox(this)),
      DateForm(new QComboBox(this)),
      DecimalSeparator(new QComboBox(this)),
      ThousandsSeparator(new QComboBox(this)),
      AmountColumn(new QComboBox(this)),
      DebitColumn(new QComboBox(this)),
      CreditColumn(new QComboBox(this)),
      PayeeColumn(new QComboBox(this)),
      MemoColumn(new QComboBox(this)),
      Preview(new QTableWidget(this)),
      Reading(new QLabel(this)),
      bytes_(std::move(bytes)) {
  setObjectName(QStringLiteral("CsvMappingDialog"));
  setWindowTitle(QStringLiteral("Brindlow: Read CSV File"));
  AddItems(Delimiter, {{"Comma", ','}, {"Semicolon", ';'}, {"Tab", '\t'}, {"Bar |", '|'}});
  AddItems(Encoding, {{"UTF-8", static_cast<int>(TextEncoding::Utf8)},
                      {"Windows-1252", static_cast<int>(TextEncoding::Windows1252)},
                      {"ISO-8859-1", static_cast<int>(TextEncoding::Iso8859_1)}});
  HeaderLines->setRange(0, 50);
  AddItems(DateForm, {{"Year, month, day", static_cast<int>(DateForm::YearMonthDay)},
                      {"Day, month, year", static_cast<int>(DateForm::DayMonthYear)},
                      {"Month, day, year", static_cast<int>(DateForm::MonthDayYear)}});
  AddItems(DecimalSeparator, {{"Point (12.50)", '.'}, {"Comma (12,50)", ','}});
  AddItems(ThousandsSeparator,
           {{"None", 0}, {"Comma", ','}, {"Point", '.'}, {"Space", ' '}, {"Apostrophe", '\''}});
  for (QComboBox* box :
       {DateColumn, AmountColumn, DebitColumn, CreditColumn, PayeeColumn, MemoColumn}) {
    if (box != DateColumn)
      box->addItem(box == AmountColumn ? QStringLiteral("None: debit and credit columns")
                                       : QStringLiteral("None"),
                   -1);
    for (int column = 0; column < MostColumns; ++column)
      box->addItem(QStringLiteral("Column %1").arg(column + 1), column);
  }

  auto* form = new QFormLayout;
  const std::pair<const char*, QWidget*> rows[] = {{"&Delimiter:", Delimiter},
                                                   {"&Encoding:", Encoding},
                                                   {"&Header lines:", HeaderLines},
                                                   {"Da&te column:", DateColumn},
                                                   {"Date &form:", DateForm},
                                                   {"Decimal &separator:", DecimalSeparator},
                                                   {"Tho&usands separator:", ThousandsSeparator},
                                                   {"&Amount column:", AmountColumn},
                                                   {"De&bit column:", DebitColumn},
                                                   {"&Credit column:", CreditColumn},
                                                   {"&Payee column:", PayeeColumn},
                                                   {"&Memo column:", MemoColumn}};
  for (const auto& [label, control] : rows) {
    auto* caption = new QLabel(QString::fromUtf8(label), this);
    caption->setBuddy(control);
    form->addRow(caption, control);
    control->setAccessibleName(caption->text().remove(QLatin1Char('&')).chopped(1));
  }
  Preview->setObjectName(QStringLiteral("Preview"));
  Preview->setAccessibleName(QStringLiteral("First lines of the file"));
  Preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Reading->setObjectName(QStringLiteral("Reading"));
  Reading->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("How %1 is read; a file with the same first line "
                                              "is read the same way from now on.")
                                   .arg(QString::fromStdString(fileName)),
                               this));
  layout->addLayout(form);
  layout->addWidget(Preview, 1);
  layout->addWidget(Reading);
  layout->addWidget(buttons);
  resize(fontMetrics().averageCharWidth() * 100, fontMetrics().height() * 40);

  Show(mapping);
  for (QComboBox* box :
       {Delimiter, Encoding, DateColumn, DateForm, DecimalSeparator, ThousandsSeparator,
        AmountColumn, DebitColumn, CreditColumn, PayeeColumn, MemoColumn})
    connect(box, &QComboBox::currentIndexChanged, this, &CsvMappingDialog::ShowPreview);
  connect(HeaderLines, &QSpinBox::valueChanged, this, &CsvMappingDialog::ShowPreview);
}

void CsvMappingDialog::Show(const CsvMapping& mapping) {
  showing_ = true;
  Choose(Delimiter, static_cast<unsigned char>(mapping.delimiter));
  Choose(Encoding, static_cast<int>(mapping.encoding));
  HeaderLines->setValue(mapping.headerLines);
  Choose(DateColumn, mapping.dateColumn);
  Choose(DateForm, static_cast<int>(mapping.dateForm));
  Choose(DecimalSeparator, static_cast<unsigned char>(mapping.decimalSeparator));
  Choose(ThousandsSeparator, static_cast<unsigned char>(mapping.thousandsSeparator));
  Choose(AmountColumn, mapping.amountColumn);
  Choose(DebitColumn, mapping.debitColumn);
  Choose(CreditColumn, mapping.creditColumn);
  Choose(PayeeColumn, mapping.payeeColumn);
  Choose(MemoColumn, mapping.memoColumn);
  showing_ = false;
  ShowPreview();
}

CsvMapping CsvMappingDialog::Mapping() const {
  CsvMapping mapping;
  mapping.delimiter = static_cast<char>(Chosen(Delimiter));
  mapping.encoding = static_cast<TextEncoding>(Chosen(Encoding));
  mapping.headerLines = HeaderLines->value();
  mapping.dateColumn = Chosen(DateColumn);
  mapping.dateForm = static_cast<storage::DateForm>(Chosen(DateForm));
  mapping.decimalSeparator = static_cast<char>(Chosen(DecimalSeparator));
  mapping.thousandsSeparator = static_cast<char>(Chosen(ThousandsSeparator));
  mapping.amountColumn = Chosen(AmountColumn);
  mapping.debitColumn = mapping.amountColumn >= 0 ? -1 : Chosen(DebitColumn);
  mapping.creditColumn = mapping.amountColumn >= 0 ? -1 : Chosen(CreditColumn);
  mapping.payeeColumn = Chosen(PayeeColumn);
  mapping.memoColumn = Chosen(MemoColumn);
  return mapping;
}

void CsvMappingDialog::ShowPreview() {
  if (showing_) return;
  const CsvMapping mapping = Mapping();
  DebitColumn->setEnabled(mapping.amountColumn < 0);
  CreditColumn->setEnabled(mapping.amountColumn < 0);
  const auto rows = CsvPreviewRows(bytes_, mapping, PreviewRows);
  int columns = 0;
  for (const auto& row : rows) columns = std::max(columns, static_cast<int>(row.size()));
  Preview->clear();
  Preview->setRowCount(static_cast<int>(rows.size()));
  Preview->setColumnCount(columns);
  QStringList headers;
  for (int column = 0; column < columns; ++column)
    headers << QStringLiteral("Column %1").arg(column + 1);
  Preview->setHorizontalHeaderLabels(headers);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < static_cast<int>(rows[static_cast<std::size_t>(r)].size()); ++c)
      Preview->setItem(r, c,
                       new QTableWidgetItem(QString::fromStdString(
                           rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])));
  QString reading;
  try {
    const Statement statement = ReadCsvStatement(bytes_, mapping);
    reading = QStringLiteral("%1 lines read.").arg(statement.lines.size());
    if (!statement.lines.empty()) {
      const StatementLine& first = statement.lines.front();
      reading += QStringLiteral(" The first: %1, %2, %3.")
                     .arg(QString::fromStdString(IsoDateText(first.date)),
                          QString::fromStdString(ExactAmountText(first.amount)),
                          QString::fromStdString(first.payee));
    }
  } catch (const StatementError& error) {
    reading = QStringLiteral("Not read so: ") + QString::fromStdString(error.what());
  }
  Reading->setText(reading);
  if (auto* ok = findChild<QDialogButtonBox*>()) {
    if (QPushButton* button = ok->button(QDialogButtonBox::Ok))
      button->setEnabled(!reading.startsWith(QStringLiteral("Not read")));
  }
}

}  // namespace ui
