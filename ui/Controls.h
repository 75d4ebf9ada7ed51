// SPDX-License-Identifier: GPL-3.0-or-later
// The controls of the work window: for each, its kind and member, caption, place, font, tab
// place, arrow group, whether it ends the session and when it shows. The only list of them:
// the layout, the tab order, the arrow keys, the steps' controls and the focus rule all read it.
#pragma once

#include <QRect>
#include <array>
#include <span>
#include <string_view>
#include <variant>

#include "forms/Fonts.h"
#include "forms/StringGrid.h"
#include "ledger/PeriodTable.h"
#include "ui/Budgdata.h"

namespace ui {

// Where the window keeps a control; the member's type is the control's kind.
using ControlMember =
    std::variant<QLabel * TBudgetData::*, QPushButton * TBudgetData::*, QLineEdit * TBudgetData::*,
                 forms::StringGrid * TBudgetData::*, forms::RadioGroup * TBudgetData::*,
                 forms::Memo * TBudgetData::*, forms::NoticeLine * TBudgetData::*>;

// The member of a control of that kind that no handler refers to: the window keeps none.
template <typename Kind>
inline constexpr Kind* TBudgetData::*NoMember = nullptr;

// A face of the layout at a height in pixels; no face stands for the window's own font.
struct Face {
  const char* family;
  int height;
  forms::Weight weight;
};

inline constexpr Face WindowFont{nullptr, 0, forms::Weight::Regular};

// When a control shows: always, in the steps of a deposit or an expense (BudgetState's Step)
// that it belongs to, with the help pane, while it holds a notice, or while there are accounts.
enum class Shown { Always, Idle, Choosing, ByHand, WithHelp, WithNotice, WithAccounts };

// Which corner of the category grid a control keeps its place to when the window is larger than
// its layout: none (the top left, where the grid stays), the top right or the bottom left or
// right; or it grows with the grid (the grid itself, the help text), or lies under it and widens
// with it (the totals, "Close Help").
enum class Anchor { TopLeft, TopRight, BottomLeft, BottomRight, Grows, Widens };

struct Control {
  const char* name;  // the object name, which the command table and the tests use
  ControlMember member;
  const char* caption;  // a button's or label's text, a group's title; nullptr: none
  QRect place;
  Face font;
  int tabPlace = 0;  // its place in the tab order, from 1; 0: never takes the focus
  // One of the buttons between which the arrow keys move the focus. The exits stay out, so
  // that no arrow key ever puts the focus on one.
  bool arrows = false;
  // Ends the session with one key: the window never moves the focus there.
  bool exit = false;
  Shown shown = Shown::Always;
  const char* accessibleName = nullptr;  // for a control without a caption of its own
  const char* buddy = nullptr;           // a label's: the control it speaks for
  forms::GridShape grid{};
  std::span<const std::string_view> items{};  // a radio group's
  Anchor anchor = Anchor::TopLeft;
};

inline constexpr auto PeriodCaptions = [] {
  std::array<std::string_view, ledger::PeriodTable.size()> captions{};
  for (std::size_t i = 0; i < captions.size(); ++i)
    captions[i] = ledger::PeriodTable[i].radioCaption;
  return captions;
}();
inline constexpr std::string_view DistributeCaptions[] = {"All Categories", "Selected Categories"};

inline constexpr Face Times11Bold{"Times", 11, forms::Weight::Bold};
inline constexpr Face Roman11Bold{"Times New Roman", 11, forms::Weight::Bold};
inline constexpr Face Roman13Bold{"Times New Roman", 13, forms::Weight::Bold};

// In creation order: later ones lie above earlier ones, so the help pane covers all but the
// by-hand button.
inline constexpr Control Controls[] = {
    {.name = "CatChanges",
     .member = &TBudgetData::CatChanges,
     .caption = "Categories",
     .place = {448, 0, 65, 13},
     .font = Times11Bold,
     .anchor = Anchor::TopRight},
    {.name = "lblBalToDist",
     .member = &TBudgetData::lblBalToDist,
     .caption = " Balance To Distribute: ",
     .place = {72, 280, 130, 15},
     .font = Roman13Bold,
     .shown = Shown::ByHand,
     .buddy = "editBalToDist",
     .anchor = Anchor::BottomLeft},
    {.name = "Label1",
     .member = &TBudgetData::Label1,
     .caption = "Double click on Balance or Budget item to change it.",
     .place = {88, 200, 243, 14},
     .font = {"Times New Roman", 11, forms::Weight::Regular},
     .anchor = Anchor::BottomLeft},
    {.name = "Exit",
     .member = &TBudgetData::Exit,
     .caption = " &Exit with Save",
     .place = {400, 304, 137, 33},
     .font = {"Times New Roman", 19, forms::Weight::Bold},
     .tabPlace = 1,
     .exit = true,
     .anchor = Anchor::BottomRight},
    {.name = "BudData",
     .member = &TBudgetData::BudData,
     .caption = nullptr,
     .place = {8, 8, 417, 161},
     .font = Times11Bold,
     .tabPlace = 3,
     .accessibleName = "Categories",
     .grid = {4, 2, 0, 1, 64, 15, true},
     .anchor = Anchor::Grows},
    {.name = "CatAdd",
     .member = &TBudgetData::CatAdd,
     .caption = "Add",
     .place = {432, 16, 105, 25},
     .font = Times11Bold,
     .tabPlace = 4,
     .arrows = true,
     .anchor = Anchor::TopRight},
    {.name = "btnUP",
     .member = &TBudgetData::btnUP,
     .caption = "Move Up",
     .place = {432, 112, 105, 25},
     .font = Times11Bold,
     .tabPlace = 5,
     .arrows = true,
     .anchor = Anchor::TopRight},
    {.name = "CatDelete",
     .member = &TBudgetData::CatDelete,
     .caption = "Delete",
     .place = {432, 48, 105, 25},
     .font = Times11Bold,
     .tabPlace = 6,
     .arrows = true,
     .anchor = Anchor::TopRight},
    {.name = "Totals",
     .member = &TBudgetData::Totals,
     .caption = nullptr,
     .place = {8, 176, 377, 17},
     .font = {"Times", 13, forms::Weight::Bold},
     .tabPlace = 7,
     .accessibleName = "Totals",
     .grid = {4, 1, 3, 0, 64, 15, false},
     .anchor = Anchor::Widens},
    // The accounts against the envelopes, right under the totals; hidden while there are no
    // accounts, so that the window is drawn as it was without them.
    {.name = "lblAccounts",
     .member = &TBudgetData::lblAccounts,
     .caption = "",
     .place = {8, 195, 417, 15},
     .font = {"Times New Roman", 11, forms::Weight::Bold},
     .shown = Shown::WithAccounts,
     .anchor = Anchor::Widens},
    {.name = "btnDeposit",
     .member = &TBudgetData::btnDeposit,
     .caption = "Deposit",
     .place = {8, 208, 73, 41},
     .font = WindowFont,
     .tabPlace = 8,
     .arrows = true,
     .shown = Shown::Idle,
     .anchor = Anchor::BottomLeft},
    {.name = "btnExpense",
     .member = &TBudgetData::btnExpense,
     .caption = "Expense",
     .place = {8, 256, 73, 33},
     .font = WindowFont,
     .tabPlace = 9,
     .arrows = true,
     .shown = Shown::Idle,
     .anchor = Anchor::BottomLeft},
    {.name = "editBalToDist",
     .member = &TBudgetData::editBalToDist,
     .caption = nullptr,
     .place = {208, 280, 73, 22},
     .font = Roman13Bold,
     .tabPlace = 10,
     .shown = Shown::ByHand,
     .accessibleName = "Balance To Distribute",
     .anchor = Anchor::BottomLeft},
    {.name = "btnDOWN",
     .member = &TBudgetData::btnDOWN,
     .caption = "Move Down",
     .place = {432, 136, 105, 25},
     .font = Roman11Bold,
     .tabPlace = 11,
     .arrows = true,
     .anchor = Anchor::TopRight},
    {.name = "btnRename",
     .member = &TBudgetData::btnRename,
     .caption = "Rename",
     .place = {432, 80, 105, 25},
     .font = Roman13Bold,
     .tabPlace = 12,
     .arrows = true,
     .anchor = Anchor::TopRight},
    {.name = "grpBudgetPeriods",
     .member = &TBudgetData::grpBudgetPeriods,
     .caption = "Change period to:",
     .place = {432, 168, 105, 129},
     .font = Roman11Bold,
     .tabPlace = 13,
     .items = PeriodCaptions,
     .anchor = Anchor::TopRight},
    {.name = "grpDistribute",
     .member = &TBudgetData::grpDistribute,
     .caption = "Distribute to:",
     .place = {88, 200, 121, 49},
     .font = Roman11Bold,
     .tabPlace = 14,
     .shown = Shown::Choosing,
     .items = DistributeCaptions,
     .anchor = Anchor::BottomLeft},
    {.name = "btnExitNoSave",
     .member = &TBudgetData::btnExitNoSave,
     .caption = "Exit w/o Save",
     .place = {288, 304, 105, 33},
     .font = WindowFont,
     .tabPlace = 15,
     .exit = true,
     .anchor = Anchor::BottomRight},
    {.name = "btnCloseHelp",
     .member = &TBudgetData::btnCloseHelp,
     .caption = "Close Help",
     .place = {8, 304, 529, 41},
     .font = {"Times New Roman", 27, forms::Weight::Bold},
     .tabPlace = 16,
     .shown = Shown::WithHelp,
     .anchor = Anchor::Widens},
    // Named after its topic as each opens.
    {.name = "memoDisplay",
     .member = &TBudgetData::memoDisplay,
     .caption = nullptr,
     .place = {8, 0, 529, 305},
     .font = WindowFont,
     .tabPlace = 2,
     .shown = Shown::WithHelp,
     .accessibleName = "Help",
     .anchor = Anchor::Grows},
    {.name = "btnEnterDepExp",
     .member = &TBudgetData::btnEnterDepExp,
     .caption = "Highlight a category. Then click here.",
     .place = {120, 216, 257, 25},
     .font = WindowFont,
     .tabPlace = 17,
     .arrows = true,
     .shown = Shown::ByHand,
     .anchor = Anchor::BottomLeft},
    // Where no step shows a control; above the help pane, so that a notice is seen there too.
    {.name = "lblNotice",
     .member = &TBudgetData::lblNotice,
     .caption = nullptr,
     .place = {88, 250, 337, 29},
     .font = WindowFont,
     .shown = Shown::WithNotice,
     .anchor = Anchor::BottomLeft},
};

// A new row cannot share a tab place with another, nor put an exit among the arrow keys'
// buttons, nor a tab place on a label, which never takes the focus.
static_assert([] {
  for (const Control& row : Controls) {
    if (row.exit && row.arrows) return false;
    if (row.tabPlace && std::holds_alternative<QLabel * TBudgetData::*>(row.member)) return false;
    for (const Control& other : Controls)
      if (&other != &row && row.tabPlace && other.tabPlace == row.tabPlace) return false;
  }
  return true;
}());

}  // namespace ui
