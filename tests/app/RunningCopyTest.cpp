// SPDX-License-Identifier: GPL-3.0-or-later
// A second start in a data folder: it asks the running copy to come to the front and show the
// message over its window, and ends; the running copy answers the one fixed request only.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/Desktop.h"
#include "app/RunningCopy.h"
#include "tests/support/Files.h"
#include "ui/Title.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* Message = "Budget.dta is already open in another Brindlow window";

// A runtime folder of the test's own, as the session gives one.
class RunningCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    root = FreshFolder("running-copy");
    runtime = root / "runtime";
    folder = root / "data";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    fs::create_directories(folder);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.string()));
  }
  void TearDown() override {
    qunsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(root);
  }

  fs::path root, runtime, folder;
};

struct ShownBox {
  bool shown = false;
  QString title, text;
  QWidget* parent = nullptr;
};

// Runs client on a thread of its own while this one serves, and takes the first message box
// that opens (closing it); stops when the client is done and a box was shown, or after 10 s.
ShownBox ServeWhile(const std::function<void()>& client, bool expectBox) {
  ShownBox box;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&box] {
    if (auto* open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      box = {true, open->windowTitle(), open->text(), open->parentWidget()};
      open->done(QMessageBox::Ok);
    }
  });
  watcher.start(10);
  std::atomic<bool> done = false;
  std::thread thread([&] {
    client();
    done = true;
  });
  const QDeadlineTimer deadline(10000);
  while (!deadline.hasExpired() && !(done && (box.shown || !expectBox)))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // What a wrong request would have opened gets its chance to show.
  if (!expectBox) QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
  thread.join();
  return box;
}

TEST_F(RunningCopy, TheSecondStartRaisesTheRunningWindowAndItShowsTheMessageOverIt) {
  ui::TTitlePage title;
  title.show();
  app::UseProgramIcon();
  const QString socket = app::RunningCopySocket(folder);
  app::RunningCopyServer server(socket, QString::fromLatin1(Message));
  ASSERT_TRUE(server.Listening());
  // Only the user may connect.
  EXPECT_EQ(fs::status(socket.toStdString()).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);

  bool answered = false;
  const ShownBox box =
      ServeWhile([&] { answered = app::AskRunningCopyToShowItself(socket); }, true);
  EXPECT_TRUE(answered);
  ASSERT_TRUE(box.shown);
  EXPECT_EQ(box.text, QString::fromLatin1(Message) + ".");
  EXPECT_EQ(box.title, QStringLiteral("Brindlow"));
  EXPECT_EQ(box.parent, &title);
  EXPECT_FALSE(QApplication::windowIcon().isNull());
}

// Raw bytes on the socket, as any other program of the user could send them.
TEST_F(RunningCopy, AnythingButTheOneRequestIsDroppedUnansweredAndShowsNothing) {
  const QString socket = app::RunningCopySocket(folder);
  app::RunningCopyServer server(socket, QString::fromLatin1(Message));
  ASSERT_TRUE(server.Listening());
  for (const QByteArray& request :
       {QByteArray("show\n"), QByteArray("brindlow: show yourself\nand more\n"),
        QByteArray("brindlow: show yourself")}) {
    SCOPED_TRACE(request.toStdString());
    QByteArray reply;
    const ShownBox box = ServeWhile(
        [&] {
          QLocalSocket connection;
          connection.connectToServer(socket);
          if (!connection.waitForConnected(3000)) return;
          connection.write(request);
          connection.waitForBytesWritten(3000);
          while (connection.waitForReadyRead(4000)) reply += connection.readAll();
        },
        false);
    EXPECT_EQ(reply, QByteArray());
    EXPECT_FALSE(box.shown) << box.text.toStdString();
  }
}

TEST_F(RunningCopy, TheSocketIsTheFoldersWhateverPathLeadsThereAndWithoutRuntimeFolderNone) {
  fs::create_directories(root / "other");
  fs::create_symlink(folder, root / "link");
  const QString socket = app::RunningCopySocket(folder);
  EXPECT_TRUE(socket.startsWith(QString::fromStdString(runtime.string()) + "/brindlow-"));
  EXPECT_EQ(app::RunningCopySocket(root / "link"), socket);
  EXPECT_NE(app::RunningCopySocket(root / "other"), socket);
  // Nobody listens: the second copy shows its own box.
  EXPECT_FALSE(app::AskRunningCopyToShowItself(socket));
  qunsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(app::RunningCopySocket(folder), QString());
}

// A runtime folder that others may enter, or one of someone else's, holds no socket: another
// user could have put one there that answers as Brindlow does and ends every second start
// without a word.
TEST_F(RunningCopy, OnlyARuntimeFolderOfTheUsersOwnHoldsTheSocket) {
  EXPECT_FALSE(app::RunningCopySocket(folder).isEmpty());
  for (const auto perms : {fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all,
                           fs::perms::owner_all | fs::perms::group_exec}) {
    fs::permissions(runtime, perms);
    EXPECT_TRUE(app::RunningCopySocket(folder).isEmpty());
  }
  fs::permissions(runtime, fs::perms::owner_all);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(runtime.c_str(), 4321, 4321), 0);
    EXPECT_TRUE(app::RunningCopySocket(folder).isEmpty());
  }
}

// A socket that answers as Brindlow does is asked only when it is the user's own.
TEST_F(RunningCopy, ASocketOfAnotherUserIsNotAsked) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give the socket to another user";
  const QString socket = app::RunningCopySocket(folder);
  const QByteArray path = QFile::encodeName(socket);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  // Answers every connection as a running copy would.
  std::thread answering([listener] {
    for (int connection; (connection = ::accept(listener, nullptr, nullptr)) >= 0;) {
      char request[64];
      static_cast<void>(::recv(connection, request, sizeof request, 0));
      static_cast<void>(::send(connection, "shown\n", 6, MSG_NOSIGNAL));
      ::close(connection);
    }
  });
  EXPECT_TRUE(app::AskRunningCopyToShowItself(socket));
  ASSERT_EQ(::lchown(path.constData(), 4321, 4321), 0);
  EXPECT_FALSE(app::AskRunningCopyToShowItself(socket));
  ::shutdown(listener, SHUT_RDWR);
  ::close(listener);
  answering.join();
}

// Two real programs in one folder: the second ends with 1 at once instead of showing a box of
// its own, which on the offscreen platform nobody would close.
TEST_F(RunningCopy, ASecondProgramInTheFolderEndsAndLeavesTheMessageToTheFirst) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
  QProcess first;
  first.setProcessEnvironment(environment);
  first.setWorkingDirectory(QString::fromStdString(folder.string()));
  first.start(QStringLiteral(BRINDLOW_PROGRAM_FILE), {});
  ASSERT_TRUE(first.waitForStarted());
  const fs::path socket = app::RunningCopySocket(folder).toStdString();
  const QDeadlineTimer deadline(20000);
  while (!fs::exists(socket) && !deadline.hasExpired()) first.waitForFinished(50);
  ASSERT_TRUE(fs::exists(socket)) << "the first program does not listen";

  QProcess second;
  second.setProcessEnvironment(environment);
  second.setWorkingDirectory(QString::fromStdString(folder.string()));
  second.start(QStringLiteral(BRINDLOW_PROGRAM_FILE), {});
  const bool ended = second.waitForFinished(20000);
  if (!ended) second.kill();
  EXPECT_TRUE(ended) << "the second program showed a box of its own";
  EXPECT_EQ(second.exitCode(), 1);
  EXPECT_EQ(first.state(), QProcess::Running);
  first.kill();
  first.waitForFinished();
}

}  // namespace
