// SPDX-License-Identifier: GPL-3.0-or-later
// Dialogs answered from a script, recording what was asked.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/Dialogs.h"

class ScriptedDialogs : public forms::Dialogs {
 public:
  struct Asked {
    std::string caption, prompt, defaultText, fieldDescription;
  };

  // The next input box returns text after OK; nullopt stands for Cancel.
  void Answer(std::optional<std::string> text) { answers_.push_back(std::move(text)); }
  void Cancel() { answers_.push_back(std::nullopt); }
  void Reply(Dialogs::Answer answer) { confirmations_.push_back(answer); }
  // The next file dialog returns path; nullopt stands for Cancel.
  void Choose(std::optional<std::filesystem::path> path) { files_.push_back(std::move(path)); }

  using forms::Dialogs::InputBox;
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& defaultText,
                                      const std::string& fieldDescription) override {
    asked.push_back({caption, prompt, defaultText, fieldDescription});
    if (whileOpen) whileOpen();
    if (answers_.empty()) {
      ADD_FAILURE() << "unexpected input box \"" << caption << "\"";
      return std::nullopt;
    }
    auto answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

  Dialogs::Answer Confirm(const std::string& question) override {
    questions.push_back(question);
    if (whileOpen) whileOpen();
    if (confirmations_.empty()) {
      ADD_FAILURE() << "unexpected confirmation \"" << question << "\"";
      return Dialogs::Answer::Cancel;
    }
    const auto answer = confirmations_.front();
    confirmations_.pop_front();
    return answer;
  }

  // Answered from the same script as Confirm; a Cancel there stands for closing the box.
  Dialogs::Answer ConfirmYesNo(const std::string& question) override {
    const Dialogs::Answer answer = Confirm(question);
    return answer == Dialogs::Answer::Yes ? answer : Dialogs::Answer::No;
  }

  // Answered from the same script as Confirm, recording the message with its two answers.
  Dialogs::Answer Offer(const std::string& message, const std::string& first,
                        const std::string& second) override {
    const Dialogs::Answer answer = Confirm(message + " [" + first + "] [" + second + "]");
    return answer == Dialogs::Answer::Yes ? answer : Dialogs::Answer::No;
  }

  std::optional<std::filesystem::path> SaveFileName(
      const std::string& caption, const std::filesystem::path& defaultPath) override {
    fileDialogs.push_back({caption, defaultPath});
    if (files_.empty()) {
      ADD_FAILURE() << "unexpected file dialog \"" << caption << "\"";
      return std::nullopt;
    }
    auto path = files_.front();
    files_.pop_front();
    return path;
  }

  // The next open-file dialog returns paths; none stands for Cancel.
  void Open(std::vector<std::filesystem::path> paths) { opened_.push_back(std::move(paths)); }

  std::vector<std::filesystem::path> OpenFileNames(const std::string& caption,
                                                   const std::filesystem::path& folder) override {
    fileDialogs.push_back({caption, folder});
    if (opened_.empty()) {
      ADD_FAILURE() << "unexpected file dialog \"" << caption << "\"";
      return {};
    }
    auto paths = opened_.front();
    opened_.pop_front();
    return paths;
  }

  bool AllUsed() const {
    return answers_.empty() && confirmations_.empty() && files_.empty() && opened_.empty();
  }

  std::vector<Asked> asked;
  std::vector<std::string> questions;
  // Runs while each dialog is open, to look at the window as the user sees it then.
  std::function<void()> whileOpen;
  std::vector<std::pair<std::string, std::filesystem::path>> fileDialogs;

 private:
  std::deque<std::optional<std::string>> answers_;
  std::deque<Dialogs::Answer> confirmations_;
  std::deque<std::optional<std::filesystem::path>> files_;
  std::deque<std::vector<std::filesystem::path>> opened_;
};
