// SPDX-License-Identifier: GPL-3.0-or-later
// A work window over a fresh state in a temporary folder, with scripted dialogs and the
// exception reports collected.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "forms/Application.h"
#include "forms/Memo.h"
#include "forms/RadioGroup.h"
#include "forms/StringGrid.h"
#include "storage/RecoveryFile.h"
#include "tests/storage/FaultyFileSystem.h"
#include "tests/support/Files.h"
#include "tests/support/Mouse.h"
#include "tests/support/TableBuilder.h"
#include "tests/support/TestClock.h"
#include "tests/ui/ScriptedDialogs.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"

class WorkWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    forms::Application::Reset();
    forms::Application::SetExceptionSink(
        [this](const QString& text) { reports.push_back(text.toStdString()); });
  }
  void TearDown() override {
    window.reset();
    forms::Application::SetExceptionSink({});
    forms::Application::Reset();
    std::filesystem::remove_all(folder);
  }

  // Creates the window over table, as the start-up would after loading it.
  void Open(const ledger::CategoryTable& table) {
    state.Table = table;
    window = std::make_unique<ui::TBudgetData>(state, dialogs);
  }

  std::string Cell(int col, int row) const { return window->BudData->Cells(col, row); }
  std::string Total(int col) const { return window->Totals->Cells(col, 0); }

  void ClickCell(forms::StringGrid* grid, int col, int row) {
    const auto [widget, at] = grid->CellCentre(col, row);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
  }
  void DoubleClickCell(int col, int row) {
    const auto [widget, at] = window->BudData->CellCentre(col, row);
    DoubleClickAt(widget, at);
  }
  void Pick(forms::RadioGroup* group, int index) {
    auto* item = group->findChildren<QRadioButton*>().at(index);
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(6, item->height() / 2));
  }
  // Chooses a menu command by its name, as the user would.
  void Choose(const char* action) {
    auto* item = window->findChild<QAction*>(QString::fromLatin1(action));
    ASSERT_NE(item, nullptr) << action;
    item->trigger();
  }
  void Press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  // A deposit or expense total answered in its input box.
  void Deposit(const std::string& total) {
    dialogs.Answer(total);
    Press(window->btnDeposit);
  }
  void Expense(const std::string& total) {
    dialogs.Answer(total);
    Press(window->btnExpense);
  }
  // One by-hand entry: the category picked in the grid, then the amount for it.
  void ByHandEntry(int row, const std::string& amount) {
    ClickCell(window->BudData, 0, row);
    dialogs.Answer(amount);
    Press(window->btnEnterDepExp);
  }
  // Leaves in Budget.backups the changes of a session that ended without a save, made to the
  // Budget.dta now in the folder, as its copy number; the session then finds them, as at its
  // start.
  void LeaveDroppedChanges(const ledger::CategoryTable& table,
                           const std::vector<ledger::HistoryRow>& rows, int copy = 1) {
    const std::optional<std::string> budget =
        std::filesystem::exists(folder / "Budget.dta")
            ? std::optional<std::string>(ReadFile(folder / "Budget.dta"))
            : std::nullopt;
    storage::SessionChange change;
    change.time = 1767268800;  // 2026-01-01, noon UTC
    change.rowsAdded = rows;
    change.table = table;
    std::filesystem::create_directories(folder / "Budget.backups");
    WriteFile(
        folder / "Budget.backups" /
            ("Budget-20260101-120000-00000" + std::to_string(copy) + "-dropped-changes.recovery"),
        storage::FormatRecoveryStart(storage::MarkOfBudget(budget)) +
            storage::FormatSessionChange(1, change));
    state.Recovery.StartFrom(budget, state.Table);
  }

  void ShowWindow() {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  std::filesystem::path folder = FreshFolder("ui");
  // The data folder's file system and clock: they pass every call and the time on until a
  // test fails a call or sets the time.
  FaultyFileSystem files;
  TestClock clock;
  ui::BudgetState state{storage::DataFolder{folder, &files, &clock}};
  ScriptedDialogs dialogs;
  std::unique_ptr<ui::TBudgetData> window;
  std::vector<std::string> reports;
};
