#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include "link/http_client.h"

namespace tw::link {
namespace {

const QString kLighttpd = QStringLiteral("/usr/sbin/lighttpd");

void writeFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(content);
}

// A real lighttpd on a free loopback port, guarding "/cgi/" with Digest (realm "register", user
// "1") from an htdigest file written here.
class LighttpdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::exists(kLighttpd)) << "lighttpd is missing: scripts/deps.sh installs it";
    ASSERT_TRUE(dir_.isValid());
    const QString root = dir_.path();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("www/cgi")));
    writeFile(root + QStringLiteral("/www/cgi/status"), "{\"dev_state\":0}");
    const QByteArray ha1 =
        QCryptographicHash::hash("1:register:" + kPassword, QCryptographicHash::Md5).toHex();
    writeFile(root + QStringLiteral("/htdigest"), "1:register:" + ha1 + "\n");
    port_ = freePort();
    const QByteArray r = root.toUtf8();
    writeFile(root + QStringLiteral("/lighttpd.conf"),
              "server.document-root = \"" + r +
                  "/www\"\n"
                  "server.bind = \"127.0.0.1\"\n"
                  "server.port = " +
                  QByteArray::number(port_) +
                  "\n"
                  "server.errorlog = \"" +
                  r +
                  "/error.log\"\n"
                  "server.modules = ( \"mod_auth\", \"mod_authn_file\", \"mod_accesslog\" )\n"
                  "accesslog.filename = \"" +
                  r +
                  "/access.log\"\n"
                  "mimetype.assign = ( \"\" => \"application/json\" )\n"
                  "auth.backend = \"htdigest\"\n"
                  "auth.backend.htdigest.userfile = \"" +
                  r +
                  "/htdigest\"\n"
                  "auth.require = ( \"/cgi/\" => ( \"method\" => \"digest\", \"realm\" => "
                  "\"register\", \"require\" => \"valid-user\" ) )\n");
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.start(kLighttpd, {QStringLiteral("-D"), QStringLiteral("-f"),
                              root + QStringLiteral("/lighttpd.conf")});
    ASSERT_TRUE(server_.waitForStarted(5000)) << server_.errorString().toStdString();
    ASSERT_TRUE(waitUntilListening()) << server_.readAll().toStdString() << errorLog();
  }

  void TearDown() override {
    if (server_.state() != QProcess::NotRunning) {
      server_.terminate();
      if (!server_.waitForFinished(5000)) server_.kill();
      server_.waitForFinished(5000);
    }
  }

  static quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
  }

  bool waitUntilListening() {
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
      if (server_.state() != QProcess::Running) return false;
      QTcpSocket probe;
      probe.connectToHost(QHostAddress::LocalHost, port_);
      if (probe.waitForConnected(200)) return true;
      QThread::msleep(20);  // lighttpd is still starting
    }
    return false;
  }

  std::string errorLog() const {
    QFile file(dir_.path() + QStringLiteral("/error.log"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  }

  // The requests lighttpd served, one access-log line each (complete once it has stopped).
  QByteArrayList accessLog() {
    TearDown();
    QFile file(dir_.path() + QStringLiteral("/access.log"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArrayList result = file.readAll().split('\n');
    result.removeAll(QByteArray());
    return result;
  }

  ClientSettings settings(const QString& password) const {
    ClientSettings s;
    s.ip = QStringLiteral("127.0.0.1:%1").arg(port_);
    s.password = password;
    return s;
  }

  static inline const QByteArray kPassword = "Пароль 1234";
  QTemporaryDir dir_;
  QProcess server_;
  quint16 port_ = 0;
};

TEST_F(LighttpdTest, TheRightPasswordGetsTheProtectedPage) {
  HttpClient client(settings(QString::fromUtf8(kPassword)));
  EXPECT_EQ(client.get(QStringLiteral("/cgi/status")), QStringLiteral("{\"dev_state\":0}"));
  EXPECT_EQ(client.statusLine(), QStringLiteral("HTTP/1.1 200 OK"));
  const QByteArrayList log = accessLog();
  ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
  EXPECT_THAT(log[0].toStdString(), ::testing::HasSubstr("\" 401 "));
  EXPECT_THAT(log[1].toStdString(), ::testing::HasSubstr("\" 200 "));
}

TEST_F(LighttpdTest, AWrongPasswordFailsAfterTheAllowedAttempts) {
  HttpClient client(settings(QStringLiteral("wrong")));
  EXPECT_THROW(client.get(QStringLiteral("/cgi/status")), RequestError);
  EXPECT_EQ(client.statusLine(), QStringLiteral("HTTP/1.1 401 Unauthorized"));
  const QByteArrayList log = accessLog();
  EXPECT_EQ(log.size(), 4) << log.join('\n').toStdString();
}

}  // namespace
}  // namespace tw::link
