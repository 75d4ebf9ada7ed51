// Brindlow's start: load the budget, create the start window (the main window) and the
// hidden work window, then run the event loop until an exit command ends it.
#include <QApplication>

#include "Budgdata.h"
#include "Dialogs.h"
#include "Title.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

  BudgetState state;
  state.File.LoadBudgetAtStart(state.Table);

  forms::QtDialogs dialogs;
  TTitlePage titlePage;
  TBudgetData budgetData(state, dialogs);
  titlePage.WorkWindow = &budgetData;

  titlePage.show();
  QApplication::exec();
  return 0;
}
