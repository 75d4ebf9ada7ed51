// SPDX-License-Identifier: GPL-3.0-or-later
// The import window, "Brindlow: Import": every line of the statements before anything is
// imported, keyboard first: arrows move, typing picks an envelope by name, Space keeps or
// skips a line, Enter imports, all of it or nothing; "Rules..." shows the payee rules to change.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QElapsedTimer>
#include <functional>
#include <optional>
#include <string>

#include "ui/ImportReview.h"

class QLabel;
class QPushButton;
class QTableView;
namespace forms {
class Dialogs;
}

namespace ui {

// The review's lines as a table: date, payee, memo, the amount as the bank gave it, whole
// units, envelope, status.
class ImportModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { Date, Payee, Memo, Amount, Whole, Envelope, Status, ColumnCount };

  ImportModel(ImportReview& review, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The envelope column takes a name: an envelope's, "All Categories", or none.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // After the review changed: every row's figures and status may have moved.
  void Changed();

 private:
  ImportReview& review_;
};

class ImportWindow : public QDialog {
  Q_OBJECT

 public:
  // apply imports the review's kept lines; it returns why it could not, and the window stays
  // open with that said, or nothing, and the window closes accepted.
  ImportWindow(ImportReview& review, forms::Dialogs& dialogs,
               std::function<std::optional<std::string>()> apply, QWidget* parent);

  // The names a line's envelope can take, in the order typing goes through them.
  QStringList EnvelopeChoices(std::size_t line) const;

  QLabel* Summary;
  QTableView* Table;
  QLabel* Status;
  QPushButton* ImportButton;
  QPushButton* SkipButton;
  QPushButton* SplitButton;
  QPushButton* RulesButton;
  QPushButton* CancelButton;
  ImportModel* Model;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::optional<std::size_t> CurrentLine() const;
  void ToggleSkip();
  void PickByTyping(const QString& text);
  void SplitLine();
  void EditRules();
  void TryImport();
  void ShowStatus(const QString& refusal = {});

  ImportReview& review_;
  forms::Dialogs& dialogs_;
  std::function<std::optional<std::string>()> apply_;
  // What was typed so far to pick an envelope, and since when.
  QString typed_;
  QElapsedTimer sinceTyped_;
};

}  // namespace ui
