// SPDX-License-Identifier: GPL-3.0-or-later
// The seven budget periods, in the order of the period radio group.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "ledger/Amount.h"

namespace ledger {

struct Period {
  PeriodDays days;
  std::string_view gridName;      // shown in the grids, at most 10 characters
  std::string_view radioCaption;  // shown in the radio group
};

inline constexpr std::array<Period, 7> PeriodTable{{
    {7.0f, "Weekly", "Weekly"},
    {14.0f, "Bi-Weekly", "Bi-Weekly"},
    {30.5f, "Monthly", "Monthly"},
    {60.75f, "Bi-Monthly", "Bi-Monthly"},
    {91.25f, "Quarterly", "Quarterly"},
    {182.5f, "SemiAnnual", "Semi-Annual"},
    {365.0f, "Annual", "Annual"},
}};

// The period every new or cleared category gets.
inline constexpr PeriodDays WeeklyDays = 7.0f;
// The length of a month, as the Monthly period has it.
inline constexpr PeriodDays MonthlyDays = 30.5f;

// The grid name of the period whose length equals days exactly, if any.
std::optional<std::string_view> PeriodNameOf(PeriodDays days);

// The length of the period at a radio-group index 0..6; nothing for any other index.
std::optional<PeriodDays> PeriodOfIndex(int index);

}  // namespace ledger
