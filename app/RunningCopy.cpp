// SPDX-License-Identifier: GPL-3.0-or-later
// A Unix stream socket watched by the event loop, with a request of one fixed line: anything
// else that connects is dropped unanswered. Plain socket calls and Qt Core's socket notifier
// rather than Qt Network, which the program would otherwise load at every start.
#include "app/RunningCopy.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include "forms/OwnedDialog.h"

namespace app {
namespace {

constexpr char Request[] = "brindlow: show yourself\n";
constexpr qsizetype RequestSize = sizeof Request - 1;
constexpr char Reply[] = "shown\n";
constexpr std::size_t ReplySize = sizeof Reply - 1;
constexpr int WaitMilliseconds = 3000;

// The socket's address; none when the path is too long for one.
std::optional<sockaddr_un> Address(const QByteArray& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.isEmpty() || path.size() >= qsizetype(sizeof address.sun_path)) return std::nullopt;
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  return address;
}

const sockaddr* Generic(const sockaddr_un& address) {
  return reinterpret_cast<const sockaddr*>(&address);
}

// One client of the server: answered once it has sent the request, dropped as soon as it has
// sent anything else, or when it has sent too little after the wait.
class Connection : public QObject {
 public:
  Connection(int descriptor, QObject* server, std::function<void()> asked)
      : QObject(server),
        descriptor_(descriptor),
        readable_(descriptor, QSocketNotifier::Read),
        asked_(std::move(asked)) {
    connect(&readable_, &QSocketNotifier::activated, this, &Connection::Read);
    timeout_.setSingleShot(true);
    connect(&timeout_, &QTimer::timeout, this, &Connection::Drop);
    timeout_.start(WaitMilliseconds);
  }
  ~Connection() override {
    readable_.setEnabled(false);
    ::close(descriptor_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

 private:
  void Read() {
    // At most one byte past the request, which is enough to refuse a longer one.
    char bytes[sizeof Request];
    const ssize_t count =
        ::recv(descriptor_, bytes, sizeof bytes - static_cast<std::size_t>(received_.size()), 0);
    if (count < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (count <= 0) return Drop();
    received_.append(bytes, count);
    if (received_.size() < RequestSize && QByteArrayView(Request).startsWith(received_)) return;
    if (received_ != QByteArrayView(Request, RequestSize)) return Drop();
    // A fresh socket's buffer takes the few bytes at once.
    ::send(descriptor_, Reply, ReplySize, MSG_NOSIGNAL | MSG_DONTWAIT);
    Drop();
    asked_();
  }
  void Drop() {
    readable_.setEnabled(false);
    timeout_.stop();
    deleteLater();
  }

  int descriptor_;
  QSocketNotifier readable_;
  QTimer timeout_;
  QByteArray received_;
  std::function<void()> asked_;
};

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
  // Only a folder that no one else may enter: in one that others share, another user could put
  // a socket of theirs at the name, or take it away.
  struct stat runtimeStatus {};
  if (runtime.isEmpty() || ::lstat(runtime.constData(), &runtimeStatus) != 0 ||
      !S_ISDIR(runtimeStatus.st_mode) || runtimeStatus.st_uid != ::getuid() ||
      (runtimeStatus.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    return {};
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) return {};
  return QString::fromLocal8Bit(runtime) + QStringLiteral("/brindlow-%1-%2.socket")
                                               .arg(static_cast<qulonglong>(status.st_dev), 0, 16)
                                               .arg(static_cast<qulonglong>(status.st_ino), 0, 16);
}

bool AskRunningCopyToShowItself(const QString& socket) {
  const QByteArray path = QFile::encodeName(socket);
  const std::optional<sockaddr_un> address = Address(path);
  if (!address) return false;
  // Only a socket of the user's own can be a copy of the user's.
  struct stat status {};
  if (::lstat(path.constData(), &status) != 0 || !S_ISSOCK(status.st_mode) ||
      status.st_uid != ::getuid())
    return false;
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) return false;
  const auto closing = qScopeGuard([descriptor] { ::close(descriptor); });
  // The wait bounds the connect, each send and each receive.
  const timeval wait{WaitMilliseconds / 1000, 0};
  ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
  ::setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  if (::connect(descriptor, Generic(*address), sizeof *address) != 0 ||
      ::send(descriptor, Request, RequestSize, MSG_NOSIGNAL) != RequestSize)
    return false;
  char answer[ReplySize];
  std::size_t received = 0;
  while (received < ReplySize) {
    const ssize_t count = ::recv(descriptor, answer + received, ReplySize - received, 0);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    received += static_cast<std::size_t>(count);
  }
  return std::memcmp(answer, Reply, ReplySize) == 0;
}

RunningCopyServer::RunningCopyServer(const QString& socket, QString message)
    : path_(QFile::encodeName(socket)), message_(std::move(message)) {
  const std::optional<sockaddr_un> address = Address(path_);
  if (!address) return;
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (descriptor < 0) return;
  // The lock is held: a socket left at this name is a crashed copy's.
  ::unlink(path_.constData());
  if (::bind(descriptor, Generic(*address), sizeof *address) != 0) {
    ::close(descriptor);
    return;
  }
  // Only the user may connect, whatever the folder allows; nobody can before listen.
  if (::chmod(path_.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(descriptor, 8) != 0) {
    ::close(descriptor);
    ::unlink(path_.constData());
    return;
  }
  listener_ = descriptor;
  incoming_ = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
  connect(incoming_, &QSocketNotifier::activated, this, &RunningCopyServer::Accept);
}

RunningCopyServer::~RunningCopyServer() {
  if (!Listening()) return;
  delete incoming_;
  ::close(listener_);
  ::unlink(path_.constData());
}

void RunningCopyServer::Accept() {
  for (;;) {
    const int descriptor = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (descriptor < 0) return;
    // After the connection's handler: the dialog runs an event loop of its own.
    new Connection(descriptor, this,
                   [this] { QTimer::singleShot(0, this, &RunningCopyServer::ShowItself); });
  }
}

void RunningCopyServer::ShowItself() {
  QWidget* window = FrontWindow();
  if (window != nullptr) {
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
  }
  ShowSecondStartRefusal(message_, window);
}

void ShowSecondStartRefusal(const QString& message, QWidget* window) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Brindlow"), message + QLatin1Char('.'),
                  QMessageBox::Ok, window);
  forms::PrepareOwnedDialog(box);
  box.exec();
}

}  // namespace app
