// SPDX-License-Identifier: GPL-3.0-or-later
// The modal dialogs a window asks the user with, behind one interface so that tests can
// answer them from a script.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace forms {

class Dialogs {
 public:
  enum class Answer { Yes, No, Cancel };

  virtual ~Dialogs() = default;

  // A caption, a prompt and one field of up to 255 characters starting with the default
  // text; returns the text after OK, also when it is the default, and nothing after Cancel
  // or closing. The field's description, for screen readers only, says what the prompt
  // leaves to be seen elsewhere ("for Food").
  virtual std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                              const std::string& defaultText,
                                              const std::string& fieldDescription) = 0;
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& defaultText) {
    return InputBox(caption, prompt, defaultText, {});
  }

  // The confirmation box: caption "Confirm", buttons "&Yes", "&No", "&Cancel".
  virtual Answer Confirm(const std::string& question) = 0;

  // The same box with "&Yes" and "&No" only; Escape and closing answer No.
  virtual Answer ConfirmYesNo(const std::string& question) = 0;
  // A box offering two answers, the first (Yes) the default; Escape and closing answer the
  // second (No).
  virtual Answer Offer(const std::string& message, const std::string& first,
                       const std::string& second) = 0;
  // The file dialog for a file to write, starting at defaultPath and asking before it
  // replaces a file; nothing after Cancel.
  virtual std::optional<std::filesystem::path> SaveFileName(
      const std::string& caption, const std::filesystem::path& defaultPath) = 0;
  // The file dialog for files to read, starting in folder; several may be chosen. None after
  // Cancel.
  virtual std::vector<std::filesystem::path> OpenFileNames(const std::string& caption,
                                                           const std::filesystem::path& folder) = 0;
};

// The real Qt dialogs.
class QtDialogs final : public Dialogs {
 public:
  using Dialogs::InputBox;
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& defaultText,
                                      const std::string& fieldDescription) override;
  Answer Confirm(const std::string& question) override;
  Answer ConfirmYesNo(const std::string& question) override;
  Answer Offer(const std::string& message, const std::string& first,
               const std::string& second) override;
  std::optional<std::filesystem::path> SaveFileName(
      const std::string& caption, const std::filesystem::path& defaultPath) override;
  std::vector<std::filesystem::path> OpenFileNames(const std::string& caption,
                                                   const std::filesystem::path& folder) override;
};

}  // namespace forms
