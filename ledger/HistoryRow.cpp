// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the history actions, as History.csv spells them, and the envelopes that rows
// follow across renames.
#include "ledger/HistoryRow.h"

namespace ledger {

std::optional<HistoryAction> ActionNamed(std::string_view name) {
  for (const HistoryAction action : HistoryActions)
    if (ActionName(action) == name) return action;
  return std::nullopt;
}

int EnvelopeTrail::Follow(const HistoryRow& row) {
  return Follow(row.Action, row.Category, row.NewName);
}

// Each row is resolved against the names as the rows before it left them. After a deposit to Food
// (envelope 0) and a rename of Food to Groceries, another row for Food opens envelope 1, while
// Groceries stays 0.
int EnvelopeTrail::Follow(HistoryAction action, const std::string& category,
                          const std::string& newName) {
  const auto found = current_.find(category);
  int envelope;
  if (found != current_.end()) {
    // A name that bears an envelope was last borne by it: last_ has it already.
    envelope = found->second;
  } else {
    envelope = current_[category] = count_++;
    last_[category] = envelope;
  }
  if (action == HistoryAction::Rename) {
    // The old name goes before the new one is set, so that a rename to the same name still leaves
    // the envelope borne.
    current_.erase(category);
    current_[newName] = envelope;
    last_[newName] = envelope;
    ++moves_;
  } else if (action == HistoryAction::Delete) {
    // Only current_ forgets the name: LastNamed still finds the envelope after its deletion.
    current_.erase(category);
    ++moves_;
  }
  return envelope;
}

std::optional<int> EnvelopeTrail::LastNamed(const std::string& name) const {
  const auto found = last_.find(name);
  if (found == last_.end()) return std::nullopt;
  return found->second;
}

std::optional<int> EnvelopeTrail::Bearing(const std::string& name) const {
  const auto found = current_.find(name);
  if (found == current_.end()) return std::nullopt;
  return found->second;
}

}  // namespace ledger
