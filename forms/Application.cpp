// SPDX-License-Identifier: GPL-3.0-or-later
// Process-wide state of the form layer, kept in one place so tests can reset it.
#include "forms/Application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <exception>

#include "forms/Form.h"
#include "forms/OwnedDialog.h"
#include "forms/Text.h"

namespace forms {
namespace {

struct State {
  Form* mainForm = nullptr;
  bool terminateRequested = false;
  Application::ExceptionSink sink;
  int handlersRunning = 0;
};

State& TheState() {
  static State state;
  return state;
}

// Counts a handler as running for as long as it exists.
class Running {
 public:
  Running() { ++TheState().handlersRunning; }
  ~Running() { --TheState().handlersRunning; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
};

void Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    Application::ShowException(ToQString(e.what()));
  } catch (...) {
    Application::ShowException(QStringLiteral("Unknown exception"));
  }
}

// The form that a control or an action belongs to: its nearest form ancestor.
const Form* FormOf(const QObject* sender) {
  for (const QObject* object = sender; object; object = object->parent())
    if (const auto* form = dynamic_cast<const Form*>(object)) return form;
  return nullptr;
}

}  // namespace

QString Application::Title() {
  const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  return name.left(1) + name.mid(1).toLower();
}

void Application::RegisterForm(Form* form) {
  if (!TheState().mainForm) TheState().mainForm = form;
}

Form* Application::MainForm() { return TheState().mainForm; }

void Application::Terminate() {
  TheState().terminateRequested = true;
  // Posted, so that it takes effect once the running handler has returned; exit() only
  // stops the loop, where quit() would first try to close every window.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

bool Application::TerminateRequested() { return TheState().terminateRequested; }

namespace {

void ShowBox(QMessageBox::Icon icon, const QString& message) {
  const QString text = message + QLatin1Char('.');
  if (TheState().sink) {
    TheState().sink(text);
    return;
  }
  QMessageBox box(icon, Application::Title(), text, QMessageBox::Ok, DialogOwner());
  PrepareOwnedDialog(box);
  box.exec();
}

}  // namespace

void Application::ShowException(const QString& message) { ShowBox(QMessageBox::Critical, message); }

void Application::ShowNotice(const QString& message) { ShowBox(QMessageBox::Information, message); }

void Application::SetExceptionSink(ExceptionSink sink) { TheState().sink = std::move(sink); }

void Application::Reset() {
  TheState().mainForm = nullptr;
  TheState().terminateRequested = false;
  TheState().handlersRunning = 0;
  QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
}

void RunHandler(const std::function<void()>& handler) { RunHandler(nullptr, handler); }

void RunHandler(const QObject* sender, const std::function<void()>& handler) {
  const Form* form = TheState().handlersRunning == 0 ? FormOf(sender) : nullptr;
  const Running running;
  if (form && form->CommandWrapper()) {
    // The wrapper's own work is guarded too: nothing of it may cross the event loop.
    Guarded([&] { form->CommandWrapper()([&] { Guarded(handler); }); });
  } else {
    Guarded(handler);
  }
}

}  // namespace forms
