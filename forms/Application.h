// SPDX-License-Identifier: GPL-3.0-or-later
// The application object of the form layer: the main form, the terminate request,
// and the default exception report that every handler runs under.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace forms {

class Form;

class Application {
 public:
  // The program file's name without folder and extension, first letter as stored,
  // the rest in lower case: the caption of the exception report.
  static QString Title();

  // Called by every form as it is created; the first becomes the main form.
  static void RegisterForm(Form* form);
  static Form* MainForm();

  // Ends the event loop once the running handler has returned.
  static void Terminate();
  static bool TerminateRequested();

  // A stop box with an OK button: the message followed by a full stop.
  static void ShowException(const QString& message);
  // The same as a box of information: something the program did that the person should know.
  static void ShowNotice(const QString& message);

  // Where exception reports and notices go instead of a message box (tests); empty restores
  // the box.
  using ExceptionSink = std::function<void(const QString& text)>;
  static void SetExceptionSink(ExceptionSink sink);

  // Forgets the main form and any terminate request, so each test starts afresh.
  static void Reset();
};

// Runs a handler; an exception it lets out becomes the default exception report,
// so that none crosses Qt's event loop.
void RunHandler(const std::function<void()>& handler);

// RunHandler for a handler of sender, a control or an action of a form. A handler that runs
// while no other does is a command: it runs inside its form's command wrapper, if it has one.
void RunHandler(const QObject* sender, const std::function<void()>& handler);

// Connects a signal to a handler that runs through RunHandler.
template <typename Sender, typename Signal>
QMetaObject::Connection On(Sender* sender, Signal signal, std::function<void()> handler) {
  return QObject::connect(sender, signal, sender,
                          [sender, handler = std::move(handler)] { RunHandler(sender, handler); });
}

}  // namespace forms
