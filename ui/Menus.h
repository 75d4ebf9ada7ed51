// SPDX-License-Identifier: GPL-3.0-or-later
// The menus of the work window's bar that the help topics and the commands are filed in.
#pragma once

namespace ui {

// A submenu of the menu bar by its object name and caption; one without a name stands for the
// menu bar itself.
struct Menu {
  const char* name;
  const char* caption;
};

inline constexpr Menu OnTheBar{nullptr, nullptr};
inline constexpr Menu Instructions{"mnuInstruct", "&Instructions"};
inline constexpr Menu ShareWare{"mnuShareWare1", "&ShareWare"};
inline constexpr Menu DefaultData{"mnuDefault", "Default Data"};
inline constexpr Menu Edit{"mnuEdit", "E&dit"};
inline constexpr Menu Reports{"mnuReports", "&Reports"};
inline constexpr Menu Bank{"mnuBank", "&Bank"};

}  // namespace ui
