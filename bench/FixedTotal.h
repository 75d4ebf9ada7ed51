// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs of a benchmark's window: every deposit or expense total asked for is the same,
// every question is declined and no file is chosen.
#pragma once

#include <string>
#include <utility>

#include "forms/Dialogs.h"

class FixedTotal final : public forms::Dialogs {
 public:
  explicit FixedTotal(std::string total) : total_(std::move(total)) {}

  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&,
                                      const std::string&) override {
    return total_;
  }
  Answer Confirm(const std::string&) override { return Answer::Cancel; }
  Answer ConfirmYesNo(const std::string&) override { return Answer::No; }
  Answer Offer(const std::string&, const std::string&, const std::string&) override {
    return Answer::No;
  }
  std::optional<std::filesystem::path> SaveFileName(const std::string&,
                                                    const std::filesystem::path&) override {
    return std::nullopt;
  }
  std::vector<std::filesystem::path> OpenFileNames(const std::string&,
                                                   const std::filesystem::path&) override {
    return {};
  }

 private:
  std::string total_;
};
