// SPDX-License-Identifier: GPL-3.0-or-later
// How a bank's CSV file is read, asked once for each layout: delimiter, encoding, header
// lines, the columns of date, amount (or debit and credit), payee and memo, the date's form
// and the separators, with the first lines shown as they read at each change.
#pragma once

#include <QDialog>
#include <string>

#include "storage/Statement.h"

class QComboBox;
class QLabel;
class QSpinBox;
class QTableWidget;

namespace ui {

class CsvMappingDialog : public QDialog {
  Q_OBJECT

 public:
  // For the file fileName of bytes, starting from mapping (the reader's guess).
  CsvMappingDialog(const std::string& fileName, std::string bytes,
                   const storage::CsvMapping& mapping, QWidget* parent);

  // The mapping the controls give.
  storage::CsvMapping Mapping() const;

  QComboBox* Delimiter;
  QComboBox* Encoding;
  QSpinBox* HeaderLines;
  QComboBox* DateColumn;
  QComboBox* DateForm;
  QComboBox* DecimalSeparator;
  QComboBox* ThousandsSeparator;
  QComboBox* AmountColumn;
  QComboBox* DebitColumn;
  QComboBox* CreditColumn;
  QComboBox* PayeeColumn;
  QComboBox* MemoColumn;
  QTableWidget* Preview;
  QLabel* Reading;

 private:
  void Show(const storage::CsvMapping& mapping);
  void ShowPreview();

  std::string bytes_;
  bool showing_ = false;
};

}  // namespace ui
