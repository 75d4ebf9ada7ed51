// SPDX-License-Identifier: GPL-3.0-or-later
// The copy of Brindlow that holds a data folder's lock, found by a second start: it listens on
// a local socket named after the folder, and a second copy asks it there to come to the front
// and show the "already open" message over its window.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <filesystem>

class QWidget;

namespace app {

// The socket of the copy running in folder: brindlow-DEVICE-INODE.socket in the user's runtime
// folder ($XDG_RUNTIME_DIR), so that every path to one folder gives the same name. Empty when
// there is no runtime folder, when it is not the user's own with no access for anyone else
// (0700), or folder cannot be read: the copies then do without, and a second start shows its
// own message.
QString RunningCopySocket(const std::filesystem::path& folder);

// Asks the copy listening on socket to come to the front and show its message; true once it
// answered as a copy of Brindlow does. Waits at most a few seconds for an answer; a socket
// that is not the user's own is not asked.
bool AskRunningCopyToShowItself(const QString& socket);

// The box that tells a second start why it ends (the budget is open already, say), over window
// (none for the second copy's own box): captioned with the program's name, as the desktop
// shows it.
void ShowSecondStartRefusal(const QString& message, QWidget* window);

// Listens on socket while it exists; created only once the folder's lock is held, so that any
// socket found there is a stale one. Takes the one fixed request and nothing else; the request
// changes no data, it only raises the program's window and shows message over it.
class RunningCopyServer : public QObject {
 public:
  RunningCopyServer(const QString& socket, QString message);
  ~RunningCopyServer() override;
  RunningCopyServer(const RunningCopyServer&) = delete;
  RunningCopyServer& operator=(const RunningCopyServer&) = delete;

  bool Listening() const { return listener_ >= 0; }

 private:
  void Accept();
  void ShowItself();

  QByteArray path_;
  int listener_ = -1;
  QSocketNotifier* incoming_ = nullptr;
  QString message_;
};

}  // namespace app
