// SPDX-License-Identifier: GPL-3.0-or-later
// The name each envelope of a history bore last, following its rows as ledger::EnvelopeTrail
// does: a name stands for one envelope from its first row until a Rename or a Delete.
#pragma once

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ledger/HistoryRow.h"

namespace ledger {

// Name is a name's text, or its number in a store that holds each name once; Map gives the
// same trail under another kind of name.
template <typename Name>
class NewestNames {
 public:
  void Follow(HistoryAction action, const Name& category, const Name& newName) {
    const auto [at, added] = bearer_.try_emplace(category, static_cast<int>(newest_.size()));
    if (added) {
      newest_.push_back(category);
      last_[category] = at->second;
    }
    const int envelope = at->second;
    if (action == HistoryAction::Rename) {
      bearer_.erase(at);
      bearer_[newName] = envelope;
      last_[newName] = envelope;
      newest_[static_cast<std::size_t>(envelope)] = newName;
    } else if (action == HistoryAction::Delete) {
      bearer_.erase(at);
    }
  }

  // The newest name of every envelope, in the order they first appeared; a name may be there
  // more than once, for a deleted envelope and a later one of its name.
  const std::vector<Name>& All() const { return newest_; }

  // Whether an envelope bears name now.
  bool Bears(const Name& name) const { return bearer_.contains(name); }

  // The newest name of the envelope that last bore name; nothing for a name no row has had.
  std::optional<Name> NewestOf(const Name& name) const {
    const auto found = last_.find(name);
    if (found == last_.end()) return std::nullopt;
    return newest_[static_cast<std::size_t>(found->second)];
  }

  template <typename Other, typename Convert>
  NewestNames<Other> Map(Convert convert) const {
    NewestNames<Other> mapped;
    for (const auto& [name, envelope] : bearer_) mapped.bearer_.emplace(convert(name), envelope);
    for (const auto& [name, envelope] : last_) mapped.last_.emplace(convert(name), envelope);
    for (const Name& name : newest_) mapped.newest_.push_back(convert(name));
    return mapped;
  }

 private:
  template <typename>
  friend class NewestNames;

  // Which envelope bears a name now, and which bore it last.
  std::unordered_map<Name, int> bearer_, last_;
  std::vector<Name> newest_;
};

}  // namespace ledger
