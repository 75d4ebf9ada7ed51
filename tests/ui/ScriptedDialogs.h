// SPDX-License-Identifier: GPL-3.0-or-later
// Dialogs answered from a script, recording what was asked.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "forms/Dialogs.h"

class ScriptedDialogs : public forms::Dialogs {
 public:
  struct Asked {
    std::string caption, prompt, defaultText;
  };

  // The next input box returns text; nullopt stands for Cancel (the default comes back).
  void Answer(std::optional<std::string> text) { answers_.push_back(std::move(text)); }
  void Cancel() { answers_.push_back(std::nullopt); }
  void Reply(Dialogs::Answer answer) { confirmations_.push_back(answer); }

  std::string InputBox(const std::string& caption, const std::string& prompt,
                       const std::string& defaultText) override {
    asked.push_back({caption, prompt, defaultText});
    if (answers_.empty()) {
      ADD_FAILURE() << "unexpected input box \"" << caption << "\"";
      return defaultText;
    }
    auto answer = answers_.front();
    answers_.pop_front();
    return answer.value_or(defaultText);
  }

  Dialogs::Answer Confirm(const std::string& question) override {
    questions.push_back(question);
    if (confirmations_.empty()) {
      ADD_FAILURE() << "unexpected confirmation \"" << question << "\"";
      return Dialogs::Answer::Cancel;
    }
    const auto answer = confirmations_.front();
    confirmations_.pop_front();
    return answer;
  }

  bool AllUsed() const { return answers_.empty() && confirmations_.empty(); }

  std::vector<Asked> asked;
  std::vector<std::string> questions;

 private:
  std::deque<std::optional<std::string>> answers_;
  std::deque<Dialogs::Answer> confirmations_;
};
