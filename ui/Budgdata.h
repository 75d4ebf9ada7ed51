// SPDX-License-Identifier: GPL-3.0-or-later
// The work window: the category and totals grids, the category, deposit and expense
// controls, the help pane and the menu, with every handler behind them.
#pragma once

#include <QPointer>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/Form.h"
#include "ledger/Amount.h"

// Declared only: most files that include this one use few of the controls.
class QAction;
class QEvent;
class QLabel;
class QLineEdit;
class QMenuBar;
class QObject;
class QPushButton;
class QString;
namespace forms {
class Dialogs;
class Memo;
class NoticeLine;
class RadioGroup;
class StringGrid;
}  // namespace forms

namespace storage {
struct ImportRecord;
}

namespace ui {

struct BudgetState;
struct StatementFile;
struct Command;
class ReportWindows;
class UndoRecorder;
enum class When;

class TBudgetData : public forms::Form {
  Q_OBJECT

 public:
  // The window is created hidden and filled from state.Table at once.
  TBudgetData(BudgetState& state, forms::Dialogs& dialogs);
  ~TBudgetData() override;

  // Refresh: display texts, both totals and every data cell of both grids, and the line of
  // the accounts against the envelopes.
  void UpDateScreen(forms::StringGrid& grid, forms::StringGrid& totals);
  // The accounts' total against the envelopes' total, under the totals, in the warning colour
  // when the envelopes hold more; hidden while there are no accounts.
  void ShowAccountsDifference();

  // Start and exit.
  void ExitClick();
  void btnExitNoSaveClick();

  // Cell editing and period choice.
  void BudDataClick();
  void TotalsClick();
  void BudDataDblClick();
  void grpBudgetPeriodsClick();

  // Category commands and the "Default Data" menu.
  void CatAddClick();
  void CatDeleteClick();
  void btnRenameClick();
  void btnUPClick();
  void btnDOWNClick();
  void mnuPriorDataClick();
  void mnuDefaultDataClick();
  void mnuClearDataClick();
  void mnuClearCatsDataClick();
  // The "Edit" menu's: the changes the last session dropped at an exit without a save.
  void mnuRestoreDroppedClick();

  // Deposits and expenses.
  // Shows the controls of the step that the amounts give (BudgetState::CurrentStep) and,
  // when that hides the control with the keyboard focus, puts the focus where the step
  // goes on: the "Distribute to:" group while choosing, otherwise the category grid.
  void ShowStep();
  void btnDepositClick();
  void btnExpenseClick();
  void grpDistributeClick();
  void btnEnterDepExpClick();

  // The help pane.
  void LoadFile(const std::string& fileName);
  void mnuOverviewClick();
  void mnuAvailableClick();
  void mnuCatsClick();
  void mnuBudgetsClick();
  void mnuDepositsClick();
  void mnuExpensesClick();
  void mnuImportingClick();
  void mnuReconcilingClick();
  void mnuAdjustmentsClick();
  void mnuTutor1Click();
  void mnuInstall1Click();
  void mnuAboutClick();
  void mnuBenefitsClick();
  void mnuContactClick();
  void mnuOmbudsmanClick();
  void mnuDisclaimerClick();
  void mnuCloseHelpClick();
  void btnCloseHelpClick();

  // The "Reports" menu: windows of their own, built when opened, and the CSV export.
  void mnuHistoryClick();
  void mnuEnvelopesClick();
  void mnuSpendingClick();
  void mnuExportCsvClick();

  // The "Bank" menu: the accounts that hold the budget's money, and a deposit of what they
  // hold beyond the envelopes.
  void mnuAccountsClick();
  void mnuReconcileClick();
  void mnuDepositDifferenceClick();

  // Shows text in the notice line under the grids, for a few seconds and until the next
  // command, and has screen readers announce it: why an entry was refused, what a command did.
  void PostNotice(const QString& text);

  // The report windows' state: the windows, the export folder, the notice of each change.
  ReportWindows& Reporting() { return *reports_; }

  // Edit > "Date and Note of Last Entry...": a booking date and a payee or note for the
  // session's last typed deposit or expense (ui/BudgdataNotes.cpp).
  void mnuDateAndNoteClick();

  // The "Bank" menu: a bank's statements read, reviewed in the import window and imported as
  // one command (ui/BudgdataImport.cpp).
  void mnuImportStatementClick();

  // The controls of ui/Controls.h that the handlers refer to.
  QLabel* CatChanges;
  QLabel* lblBalToDist;
  QLabel* Label1;
  QPushButton* Exit;
  forms::StringGrid* BudData;
  QPushButton* CatAdd;
  QPushButton* btnUP;
  QPushButton* CatDelete;
  forms::StringGrid* Totals;
  QPushButton* btnDeposit;
  QPushButton* btnExpense;
  QLineEdit* editBalToDist;
  QPushButton* btnDOWN;
  QPushButton* btnRename;
  forms::RadioGroup* grpBudgetPeriods;
  forms::RadioGroup* grpDistribute;
  QPushButton* btnExitNoSave;
  QPushButton* btnCloseHelp;
  forms::Memo* memoDisplay;
  QPushButton* btnEnterDepExp;
  forms::NoticeLine* lblNotice;
  QLabel* lblAccounts;

 private:
  void CreateControls();
  // Places the controls for the client area's size: at the layout's size as the table has
  // them, larger with the grid grown and the rest at their corner of it.
  void LayOut();
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Refreshes the names and descriptions that tell a screen reader the state (after every
  // command, and at the start).
  void DescribeState();
  // Names the cells of the grid's current row for a screen reader; see rowReadWhole_.
  void NameCurrentRow();
  void CreateMenu();
  void NarrowMenuBar();
  void SetTabOrder();
  void ConnectHandlers();
  void FormCreate();

  // Shared steps of the handlers.
  void ShowHelpText(const std::string& fileName);
  void ShowHelpTopic(void (TBudgetData::*handler)());
  void CloseHelpOnEscape();
  void CloseHelpPane();
  bool Confirmed(const std::string& question);
  ledger::Amount AskAmount(const std::string& caption, const std::string& prompt);
  std::optional<std::string> ShareOutDeposit();
  bool HandOut(const std::string& prompt, int direction);
  void EditAmountCell(int col);
  // A statement file read for the import, asking what its content leaves open: the order of
  // day and month, the layout of a CSV file not seen before (kept in record). Nothing when
  // that is cancelled; throws std::runtime_error for a file that is not read.
  std::optional<StatementFile> ReadForImport(const std::filesystem::path& path,
                                             storage::ImportRecord& record);

  // The commands of ui/Commands.h and their undo: each menu item and connection from its row,
  // and which row of a control's runs.
  void ConnectCommand(QObject* control, const Command& command);
  bool Holds(When when) const;
  void ShowRestored();
  // Hides the controls in the order given. One of them holding the keyboard focus hands it
  // first to next, or to the category grid where next is gone, not shown, disabled, an exit or
  // one of them: Qt would hand it on along the tab order, where the next control may be an exit.
  void HideControls(const std::vector<QWidget*>& controls, QWidget* next);
  bool IsExit(const QWidget* control) const;
  // Moves the controls under the totals down, and grows the window, by the height of the
  // accounts' line while room says it shows; back to the layout's places when it does not.
  void MakeRoomForAccounts(bool room);
  // The report windows hear that the budget may have changed, at the end of the command
  // when one runs.
  void Changed();
  // Offers "Restore Dropped Changes" only while they can be restored.
  void ShowDroppedChanges();

  BudgetState& State;
  forms::Dialogs& dialogs_;
  // Every control, in the order of the rows of ui/Controls.h.
  std::vector<QWidget*> controls_;
  int accountsRoom_ = 0;  // the height the accounts' line takes, 0 while it is hidden
  // The grid's row whose cells are named as one sentence, 0 for none. Moving to another row, a
  // screen reader reads the cells of the row one after another: named "Food:", "balance 118,",
  // "budget 120," and "Weekly", they say the row with its columns. Moving along the row, it
  // reads one cell, by its own text. It takes the row as new also once the grid has had the
  // focus back, so heardRow_, the row it last read a cell of, is 0 after the grid loses it.
  int rowReadWhole_ = 0;
  int heardRow_ = 0;
  std::pair<int, int> describedCell_{0, 0};  // the current cell when last described
  // Where the keyboard focus was when the help pane opened; it goes back there on closing.
  QPointer<QWidget> focusBeforeHelp_;
  std::unique_ptr<UndoRecorder> undo_;
  QAction* restoreDropped_ = nullptr;
  std::unique_ptr<ReportWindows> reports_;
  // The folder of the run's last import; empty before the first.
  std::filesystem::path importFolder_;

 Q_SIGNALS:
  // After every command that may have changed the table: open report windows follow it.
  void BudgetChanged();
};

}  // namespace ui
