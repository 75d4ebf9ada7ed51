// SPDX-License-Identifier: GPL-3.0-or-later
// QLocalServer and QLocalSocket with a request of one fixed line: anything else that connects
// is dropped unanswered.
#include "app/RunningCopy.h"

#include <sys/stat.h>

#include <QApplication>
#include <QByteArray>
#include <QLocalSocket>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "forms/Application.h"
#include "forms/OwnedDialog.h"

namespace app {
namespace {

constexpr char Request[] = "brindlow: show yourself\n";
constexpr char Reply[] = "shown\n";
constexpr int WaitMilliseconds = 3000;

// The window to bring forward: the dialog in front, the active window, or the last one shown.
QWidget* FrontWindow() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  QWidget* shown = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->isWindow() && !(window->windowType() == Qt::Popup))
      shown = window;
  return shown;
}

}  // namespace

QString RunningCopySocket(const std::filesystem::path& folder) {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  struct stat status {};
  if (runtime.isEmpty() || ::stat(folder.c_str(), &status) != 0) return {};
  return QString::fromLocal8Bit(runtime) + QStringLiteral("/brindlow-%1-%2.socket")
                                               .arg(static_cast<qulonglong>(status.st_dev), 0, 16)
                                               .arg(static_cast<qulonglong>(status.st_ino), 0, 16);
}

bool AskRunningCopyToShowItself(const QString& socket) {
  if (socket.isEmpty()) return false;
  QLocalSocket connection;
  connection.connectToServer(socket);
  if (!connection.waitForConnected(WaitMilliseconds)) return false;
  connection.write(Request, sizeof Request - 1);
  if (!connection.waitForBytesWritten(WaitMilliseconds)) return false;
  QByteArray answer;
  while (answer.size() < qsizetype(sizeof Reply - 1) &&
         connection.waitForReadyRead(WaitMilliseconds))
    answer += connection.read(sizeof Reply - 1 - answer.size());
  return answer == Reply;
}

RunningCopyServer::RunningCopyServer(const QString& socket, QString message)
    : message_(std::move(message)) {
  if (socket.isEmpty()) return;
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  // The lock is held: a socket left at this name is a crashed copy's.
  QLocalServer::removeServer(socket);
  server_.listen(socket);
  connect(&server_, &QLocalServer::newConnection, this, &RunningCopyServer::Answer);
}

void RunningCopyServer::Answer() {
  while (QLocalSocket* connection = server_.nextPendingConnection()) {
    connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
    // A client that says nothing, or too little, is dropped after the wait.
    QTimer::singleShot(WaitMilliseconds, connection, &QLocalSocket::abort);
    connect(connection, &QLocalSocket::readyRead, this, [this, connection] {
      if (connection->bytesAvailable() < qint64(sizeof Request - 1)) return;
      const QByteArray request = connection->read(sizeof Request);
      if (request != Request) {
        connection->abort();
        return;
      }
      connection->write(Reply, sizeof Reply - 1);
      connection->flush();
      connection->disconnectFromServer();
      // After this handler: the dialog runs an event loop of its own.
      QTimer::singleShot(0, this, &RunningCopyServer::ShowItself);
    });
  }
}

void RunningCopyServer::ShowItself() {
  QWidget* window = FrontWindow();
  if (window != nullptr) {
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
  }
  QMessageBox box(QMessageBox::Critical, forms::Application::Title(), message_ + QLatin1Char('.'),
                  QMessageBox::Ok, window);
  forms::PrepareOwnedDialog(box);
  box.exec();
}

}  // namespace app
