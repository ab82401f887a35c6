// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_fixture.h"

#include "platform/settings.h"
#include "platform/update_check.h"

#include <QDir>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTcpSocket>

namespace app::test {

namespace {

// Answers every request with one fixed HTTP response, on 127.0.0.1 only.
class VersionServer : public QObject {
public:
    // Listening on port 0 lets the system pick a free port, which url() reads back. Each accepted
    // socket waits until a read contains the blank line ending the request headers, then writes
    // the fixed status and body with a matching Content-Length and closes.
    VersionServer(int status, QByteArray body) : status_(status), body_(std::move(body))
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    socket->write("HTTP/1.1 " + QByteArray::number(status_) + " X\r\nContent-Type: text/plain\r\n"
                                  "Content-Length: " + QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/version.txt").arg(server_.serverPort()); }

private:
    QTcpServer server_;
    int status_;
    QByteArray body_;
};

class UpdateCheckTest : public AppFixture {
protected:
    // The server lives only for this call, and the tests read the message box right after it. So
    // by the time CheckforUpdateAction returns, the check has reached its messages.
    void check(int status, const QByteArray& body)
    {
        VersionServer server(status, body);
        platform::Settings::setValue(QStringLiteral("General"), QStringLiteral("UpdateURL"), server.url());
        useFolder({}, false);
        auto w = makeWindow();
        w->CheckforUpdateAction();
    }
};

} // namespace

// With Yes queued, a newer version gives one Confirmation naming it, and exactly the url from the
// version file is opened.
TEST_F(UpdateCheckTest, NewerVersionOffersTheDownloadPage)
{
    box.answerYes();
    check(200, "version=99.0.0.0\nurl=https://quillmere.example.com/download\n");
    ASSERT_EQ(box.shown().size(), 1);
    EXPECT_EQ(box.shown()[0].kind, platform::MessageBox::Kind::Confirmation);
    EXPECT_TRUE(box.shown()[0].text.contains(QStringLiteral("99.0.0.0")));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://quillmere.example.com/download"))});
}

TEST_F(UpdateCheckTest, AnsweringNoOpensNothing)
{
    box.answerNo();
    check(200, "version=99.0.0.0\nurl=https://quillmere.example.com/download\n");
    EXPECT_TRUE(opened.isEmpty());
}

// Both the program's own version and an older one must report "up to date" with one Information
// message, and nothing is opened.
TEST_F(UpdateCheckTest, SameOrOlderVersionIsUpToDate)
{
    for (const QByteArray& version : {QByteArray(QUILLMERE_VERSION), QByteArray("0.9.9.9")}) {
        box.clear();
        check(200, "version=" + version + "\nurl=https://quillmere.example.com/download\n");
        ASSERT_EQ(box.shown().size(), 1);
        EXPECT_EQ(box.shown()[0].kind, platform::MessageBox::Kind::Information);
        EXPECT_TRUE(box.shown()[0].text.contains(QStringLiteral("up to date")));
    }
    EXPECT_TRUE(opened.isEmpty());
}

// Yes is queued so that an unexpected Confirmation would still try to open something. Every case
// must end in an Error. A 404 and an unparsable body give the generic text; a file: url is refused
// as naming no download page.
TEST_F(UpdateCheckTest, FailuresAreReportedAndOpenNothing)
{
    const struct {
        int status;
        const char* body;
        const char* expected;
    } cases[] = {
        {404, "missing", "Could not check for an update."},
        {200, "this is not a version file", "Could not check for an update."},
        {200, "version=99.0\nurl=file:///bin/sh\n", "names no download page"},
    };
    for (const auto& c : cases) {
        box.clear();
        box.answerYes();
        check(c.status, c.body);
        ASSERT_FALSE(box.shown().isEmpty()) << c.body;
        EXPECT_EQ(box.shown().last().kind, platform::MessageBox::Kind::Error) << c.body;
        EXPECT_TRUE(box.shown().last().text.contains(QString::fromLatin1(c.expected))) << c.body;
    }
    EXPECT_TRUE(opened.isEmpty());
}

// The web fetch is a module loaded at the first check: an installed program takes it from its own
// tree, a built one from the build.
TEST(UpdateCheckModule, ComesFromTheInstalledTreeOrTheBuild)
{
    // For a bin folder, modulePath points into the sibling lib/quillmere/modules. The build's own
    // application folder must hold the module as a real file.
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("usr/bin")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("usr/share/quillmere")));
    EXPECT_EQ(platform::UpdateCheck::modulePath(root.filePath(QStringLiteral("usr/bin"))),
              root.filePath(QStringLiteral("usr/lib/quillmere/modules/libquillmere-update.so")));
    EXPECT_TRUE(QFileInfo(platform::UpdateCheck::modulePath(QCoreApplication::applicationDirPath())).isFile());
}

// A check given up before the server answers ends quietly: the fetch goes with it.
TEST_F(UpdateCheckTest, ACheckGivenUpBeforeTheAnswerEndsQuietly)
{
    // The silent server accepts nothing and answers nothing. The loop waits up to five seconds
    // until the fetch's connection is pending, then the check is destroyed mid-request. Neither
    // found nor failed may fire afterwards.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    int signals_ = 0;
    {
        platform::UpdateCheck check;
        QObject::connect(&check, &platform::UpdateCheck::found, [&] { ++signals_; });
        QObject::connect(&check, &platform::UpdateCheck::failed, [&] { ++signals_; });
        check.start(QUrl(QStringLiteral("http://127.0.0.1:%1/version.txt").arg(silent.serverPort())));
        QElapsedTimer waited;
        waited.start();
        while (!silent.hasPendingConnections() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(silent.hasPendingConnections());
    }
    QTest::qWait(50);
    EXPECT_EQ(signals_, 0);
}

TEST(UpdateInfo, VersionFileAndVersionOrder)
{
    // parse skips the comment and blank lines and allows spaces around "=". It refuses a version
    // with non-numeric parts such as "1.2beta".
    const auto info = platform::UpdateInfo::parse("# Quillmere\n\nversion = 1.2.0.10\nurl=https://x.example/d\n");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->version, QStringLiteral("1.2.0.10"));
    EXPECT_EQ(info->url, QUrl(QStringLiteral("https://x.example/d")));
    EXPECT_FALSE(platform::UpdateInfo::parse("version=1.2beta"));

    // Parts compare as numbers, so 10 > 9. Missing trailing parts count as zero, so 1.0 equals
    // 1.0.0.0.
    EXPECT_GT(platform::compareVersions(QStringLiteral("1.10"), QStringLiteral("1.9")), 0);
    EXPECT_EQ(platform::compareVersions(QStringLiteral("1.0"), QStringLiteral("1.0.0.0")), 0);
    EXPECT_LT(platform::compareVersions(QStringLiteral("1.0.0.0"), QStringLiteral("1.0.0.1")), 0);
}

} // namespace app::test
