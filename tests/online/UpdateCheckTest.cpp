// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/UpdateCheck.h"

#include "LoopbackHttpServer.h"
#include "base/TextEncoding.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedServices.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

#include <time.h>

namespace {

// Mixed case matters here: the lower-cased form must be rejected as a different value.
const QString Verification =
    QStringLiteral("A1b2C3d4E5f6G7h8I9j0K1l2M3n4O5p6Q7r8S9t0U1v2W3x4Y5z6A7b8C9d0E1f2");

// An update page as the server keeps it: INI text in the system code page.
QByteArray gbkPage(const QString& text) {
    return toCodePage(text).value();
}

QByteArray page(const QString& verification, const QString& version, const QString& download) {
    // The three-argument arg() fills all places in one pass, so a percent sign inside one value is
    // not taken for the place of the next.
    return gbkPage(QStringLiteral("[信息]\r\n校验=%1\r\n版本=%2\r\n下载地址=%3\r\n")
                       .arg(verification, version, download));
}

// A valid page padded with a comment to exactly size bytes.
QByteArray paddedPage(qsizetype size) {
    QByteArray bytes = page(Verification, QStringLiteral("VLBL V1.0"), QString());
    bytes += ';';
    // The semicolon is already counted in bytes.size(), and 2 is kept back for the line end. With
    // 150 bytes so far and a size of 65536, 65384 filler bytes are added, and the last two
    // complete it. The size must leave room for the page itself.
    bytes += QByteArray(size - bytes.size() - 2, 'x');
    bytes += "\r\n";
    return bytes;
}

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.isListening()); }

    // All checks of a test write to the same local copy, the file that localCopy() reads. The
    // timeout of 10 s is long enough not to matter unless a test shortens it.
    UpdateCheckSetup setup(const QString& path, int timeoutMs = 10'000) const {
        return {server.url(path), Verification, cache.filePath(QStringLiteral("ostrelin.ini")), timeoutMs};
    }

    // Runs one check to its end; the test's thread keeps serving while the worker waits.
    void run(const UpdateCheckSetup& s) {
        UpdateCheck check(s, dialogs, urls, [this](const QString& text) { statusTexts << text; });
        // The spy has to exist before the check starts, or an early finished signal would be
        // missed.
        QSignalSpy finished(&check, &UpdateCheck::finished);
        check.checkForUpdate();
        // Waiting runs the event loop, which is what lets the server on this thread answer. The 20
        // s exceed the longest timeout used, so a check that times out still finishes in here. On
        // failure this returns from run() only, and the calling test goes on.
        ASSERT_TRUE(finished.wait(20'000));
    }

    QByteArray localCopy() const {
        QFile file(cache.filePath(QStringLiteral("ostrelin.ini")));
        // The marker tells a missing file from one that exists but is empty; one test below
        // depends on that difference.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    LoopbackHttpServer server;
    QTemporaryDir cache;
    ScriptedDialogs dialogs;
    RecordingUrlOpener urls;
    QStringList statusTexts;
};

TEST_F(UpdateCheckTest, PagesServedGiveTheirStatusTextOrTheBoxAndTheAddress) {
    using Reply = LoopbackHttpServer::Reply;
    const QByteArray download = "https://shop.pinvaro.example/download";
    // A check can end in three ways: the up-to-date text, the failure text, or the box with no
    // status text. The opened addresses are listed apart from the box because the box also appears
    // when no address is opened.
    struct Case {
        const char* name;
        Reply reply;
        int timeoutMs;
        QStringList status;
        bool box;
        std::vector<QUrl> opened;
    };
    const QStringList failed{UpdateFailedText};
    Reply redirectToPage{"302 Found", "Location: /same\r\n", {}, false, 0};
    Reply redirectToFtp{"302 Found", "Location: ftp://127.0.0.1/page\r\n", {}, false, 0};
    // The version is compared for equality, not order: with "VLBL V1.0" as the current tag, "VLBL
    // V0.9" and "vlbl v1.0" both bring the box. The verification and the HTTP status come first,
    // so a new version behind a wrong value or a 404 gives only the failure text. The silent
    // server gets 300 ms to keep the row short, and the garbage row states its length because its
    // first byte is zero.
    const Case cases[] = {
        {"same version",
         {"200 OK", {}, page(Verification, "VLBL V1.0", download), false, 0},
         10'000,
         {UpToDateText},
         false,
         {}},
        {"another version",
         {"200 OK", {}, page(Verification, "VLBL V1.1", download), false, 0},
         10'000,
         {},
         true,
         {QUrl(QString::fromLatin1(download))}},
        {"an older version counts as new",
         {"200 OK", {}, page(Verification, "VLBL V0.9", download), false, 0},
         10'000,
         {},
         true,
         {QUrl(QString::fromLatin1(download))}},
        {"version tags compare case-sensitively",
         {"200 OK", {}, page(Verification, "vlbl v1.0", download), false, 0},
         10'000,
         {},
         true,
         {QUrl(QString::fromLatin1(download))}},
        {"wrong verification",
         {"200 OK", {}, page(Verification.toLower(), "VLBL V1.1", download), false, 0},
         10'000,
         failed,
         false,
         {}},
        {"missing verification",
         {"200 OK",
          {},
          gbkPage(QStringLiteral("[信息]\r\n版本=VLBL V1.1\r\n下载地址=%1\r\n").arg(download)),
          false,
          0},
         10'000,
         failed,
         false,
         {}},
        {"a right page sent with 404",
         {"404 Not Found", {}, page(Verification, "VLBL V1.1", download), false, 0},
         10'000,
         failed,
         false,
         {}},
        {"a server that never answers", {"200 OK", {}, {}, true, 0}, 300, failed, false, {}},
        {"a 10 MiB body", {"200 OK", {}, paddedPage(10 * 1024 * 1024), false, 0}, 10'000, failed, false, {}},
        {"one byte over 64 KiB",
         {"200 OK", {}, paddedPage(MaxUpdatePageBytes + 1), false, 0},
         10'000,
         failed,
         false,
         {}},
        {"exactly 64 KiB",
         {"200 OK", {}, paddedPage(MaxUpdatePageBytes), false, 0},
         10'000,
         {UpToDateText},
         false,
         {}},
        {"binary garbage",
         {"200 OK", {}, QByteArray("\x00\xff\xfe[\x81\x30\x89=\x00\r\n\xd0", 12), false, 0},
         10'000,
         failed,
         false,
         {}},
        {"a page whose names are UTF-8, not the system code page",
         {"200 OK",
          {},
          QStringLiteral("[信息]\r\n校验=%1\r\n版本=VLBL V1.0\r\n").arg(Verification).toUtf8(),
          false,
          0},
         10'000,
         failed,
         false,
         {}},
        {"a download address that is no web address",
         {"200 OK", {}, page(Verification, "VLBL V1.1", "file:///etc/passwd"), false, 0},
         10'000,
         {},
         true,
         {}},
        {"no download address",
         {"200 OK", {}, page(Verification, "VLBL V1.1", ""), false, 0},
         10'000,
         {},
         true,
         {}},
        {"a redirect to a web page is followed", redirectToPage, 10'000, {UpToDateText}, false, {}},
        {"a redirect to anything else is not", redirectToFtp, 10'000, failed, false, {}},
    };
    // Target of the web redirect. It stays registered for all rows, while "/page" is replaced for
    // each.
    server.setReply("/same", {"200 OK", {}, page(Verification, "VLBL V1.0", download), false, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share the recorders, so entries from the previous row would otherwise be
        // counted again.
        dialogs.shown.clear();
        urls.opened.clear();
        statusTexts.clear();
        server.setReply("/page", c.reply);
        run(setup(QStringLiteral("/page"), c.timeoutMs));
        EXPECT_EQ(statusTexts, c.status);
        EXPECT_EQ(dialogs.textsOf("information"), c.box ? QStringList{NewVersionText} : QStringList());
        // Failures are reported through the status text alone, never in an error box.
        EXPECT_EQ(dialogs.textsOf("error"), QStringList());
        EXPECT_EQ(urls.opened, c.opened);
    }
}

TEST_F(UpdateCheckTest, TheLocalCopyHoldsThePageAsFetched) {
    const QByteArray bytes = page(Verification, "VLBL V1.1", "https://shop.pinvaro.example/");
    server.setReply("/page", {"200 OK", {}, bytes, false, 0});
    run(setup(QStringLiteral("/page")));
    // The comparison is byte for byte: the copy keeps the code page and line ends of the server
    // and is not rewritten as other text.
    EXPECT_EQ(localCopy(), bytes);
}

TEST_F(UpdateCheckTest, WithoutNetworkTheLocalCopyIsEmptiedAndTheFailureShown) {
    QFile old(cache.filePath(QStringLiteral("ostrelin.ini")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old copy is a valid page with the current version. If the check fell back on it, the
    // status would be the up-to-date text, so the failure text below shows that it was not used.
    old.write(page(Verification, "VLBL V1.0", QString()));
    old.close();
    // A port that was just free and is closed again: the connection is refused.
    QUrl closed;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        // The port has to be read while the probe still listens; the end of the block then frees
        // it.
        closed = QUrl(QStringLiteral("http://127.0.0.1:%1/page").arg(probe.serverPort()));
    }
    // The empty path is only a filler, as the whole address is replaced on the next line.
    UpdateCheckSetup s = setup(QString());
    s.pageAddress = closed;
    run(s);
    EXPECT_EQ(statusTexts, QStringList{UpdateFailedText});
    // An empty array means the file is still there with nothing in it; a deleted file would give
    // the marker instead.
    EXPECT_EQ(localCopy(), QByteArray());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(UpdateCheckTest, TheUserInterfaceThreadKeepsRunningWhileTheServerDelays) {
    server.setReply("/page", {"200 OK", {}, page(Verification, "VLBL V1.0", QString()), false, 800});
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    // A tick every 20 ms allows about 40 during the 800 ms delay. Asking for only 10 leaves room
    // for a busy machine, yet a blocked thread would get almost none.
    timer.start(20);
    UpdateCheck check(setup(QStringLiteral("/page")), dialogs, urls,
                      [this](const QString& text) { statusTexts << text; });
    QSignalSpy finished(&check, &UpdateCheck::finished);
    QElapsedTimer started;
    started.start();
    check.checkForUpdate();
    // Half the server's delay: a call that waited for the reply would need at least 800 ms.
    EXPECT_LT(started.elapsed(), 400) << "the check returned only after the fetch";
    ASSERT_TRUE(finished.wait(20'000));
    EXPECT_GE(ticks, 10);
    EXPECT_EQ(statusTexts, QStringList{UpToDateText});
}

TEST_F(UpdateCheckTest, ACheckStillWaitingIsStoppedWhenTheWindowGoes) {
    // With no reply coming, only the 10 s timeout or the destruction of the check can end the
    // wait.
    server.setReply("/page", {"200 OK", {}, {}, true, 0});
    QElapsedTimer started;
    started.start();
    {
        UpdateCheck check(setup(QStringLiteral("/page")), dialogs, urls,
                          [this](const QString& text) { statusTexts << text; });
        check.checkForUpdate();
        // Gives the request time to get under way, so the check is destroyed in the middle of a
        // fetch and not before it.
        QTest::qWait(100);
    }
    // Well below the 10 s timeout, so a destructor that merely waited for the timeout would fail
    // here.
    EXPECT_LT(started.elapsed(), 5'000);
    // Runs events once more, so a status text queued before the destruction would be delivered and
    // noticed.
    QTest::qWait(50);
    EXPECT_TRUE(statusTexts.isEmpty());
}

TEST(UpdatePageJudging, SurvivesArbitraryBytes) {
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i) {
        // Adds 131 modulo 256 at each step, giving 7, 138, 13 and so on. As 131 is odd, every byte
        // value turns up within 256 steps. Each prefix is judged, so the input also breaks off at
        // every length up to 4096.
        bytes.append(static_cast<char>((i * 131 + 7) % 256));
        EXPECT_EQ(judgeUpdatePage(bytes, Verification).result, UpdateVerdict::Result::Failed);
    }
}

TEST(UpdatePageJudging, AnEmptyVerificationSettingAcceptsNoPage) {
    // The page's empty value equals the empty setting, so a plain comparison would accept it. The
    // verdict must be a failure all the same.
    EXPECT_EQ(judgeUpdatePage(page(QString(), "VLBL V1.1", QString()), QString()).result,
              UpdateVerdict::Result::Failed);
}

} // namespace

namespace {

// CPU time used by the whole process so far, every thread counted.
std::chrono::nanoseconds processCpuTime() {
    timespec now{};
    // This clock advances only while some thread of the process is running. Sleeping costs
    // nothing, and a busy worker thread shows up even when the test thread is idle.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// A server that answers every request with a status line and then header lines without end, as fast
// as the client takes them or one line at a pace.
class HeaderFloodServer {
public:
    explicit HeaderFloodServer(int intervalMs, QByteArray line) : line_(std::move(line)) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket_ = socket;
                // Once set, the flag stays set, so the test can ask for it after the socket's
                // state has changed.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { closed_ = true; });
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    // The request may arrive in several pieces, but the status line must go out
                    // only once.
                    if (started_)
                        return;
                    started_ = true;
                    // No blank line ever follows, so for the client the response head never ends.
                    socket->write("HTTP/1.1 200 OK\r\n");
                    timer_.start();
                });
            }
        });
        // An interval of 0 fires on each pass of the event loop, which gives the unpaced flood; a
        // positive one gives the paced lines.
        timer_.setInterval(intervalMs);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            // Once the client has gone, the timer must stop, or a zero interval would keep this
            // process busy and spoil the CPU measurement.
            if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) {
                timer_.stop();
                return;
            }
            // Keep a little waiting in the socket, never an ever growing queue on this side.
            while (socket_->bytesToWrite() < 64 * 1024) {
                socket_->write(line_);
                if (timer_.interval() > 0)
                    break;
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/page").arg(server_.serverPort())); }
    bool closed() const { return closed_; }

private:
    QTcpServer server_;
    // The server object owns the socket; this pointer turns null if the socket is deleted.
    QPointer<QTcpSocket> socket_;
    QTimer timer_;
    // Must not be empty: the unpaced loop ends only because each write adds to the waiting bytes.
    QByteArray line_;
    bool started_ = false;
    bool closed_ = false;
};

// A server that never ends its response head gets its verdict by the deadline or at the size bound,
// and then the connection is closed and nothing goes on reading it in the background.
TEST(UpdateCheckFlood, EndlessHeadersEndByTheDeadlineAndTheConnectionIsClosed) {
    struct Case {
        const char* name;
        int intervalMs;
        QByteArray line;
    };
    // The first two rows send as much as the client takes, with and without line ends. The slow
    // row sends 50 bytes every 20 ms, about 2.5 KB within the 1 s timeout. Data keeps arriving
    // there, so a limit on silence alone would never end it.
    const Case cases[] = {
        {"header lines as fast as they are read", 0, "X-Flood: " + QByteArray(200, 'a') + "\r\n"},
        {"one endless header line", 0, QByteArray(4096, 'b')},
        {"a slow line now and then", 20, "X-Slow: " + QByteArray(40, 'c') + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderFloodServer server(c.intervalMs, c.line);
        QTemporaryDir cache;
        ScriptedDialogs dialogs;
        RecordingUrlOpener urls;
        QStringList statusTexts;
        const int timeoutMs = 1'000;
        QElapsedTimer started;
        started.start();
        {
            // The check stays alive in this block until the connection and the CPU time have been
            // examined. Otherwise its destruction could be what closes the connection.
            UpdateCheck check(
                {server.url(), Verification, cache.filePath(QStringLiteral("ostrelin.ini")), timeoutMs},
                dialogs, urls, [&statusTexts](const QString& text) { statusTexts << text; });
            QSignalSpy finished(&check, &UpdateCheck::finished);
            check.checkForUpdate();
            ASSERT_TRUE(finished.wait(20'000));
            // The 2 s on top allow for starting and stopping the worker, but not for a deadline
            // that starts over with each piece of data.
            EXPECT_LT(started.elapsed(), timeoutMs + 2'000);
            EXPECT_EQ(statusTexts, QStringList{UpdateFailedText});
            // Events must run during this wait, because the server learns of the closing through a
            // signal on this thread.
            EXPECT_TRUE(QTest::qWaitFor([&server] { return server.closed(); }, 3'000))
                << "the connection is still open";
            // A thread still reading would use a whole core; an idle process uses next to nothing.
            const auto before = processCpuTime();
            QTest::qWait(1'000);
            // At most 300 ms of CPU time in 1 s of waiting, against about 1000 ms for a thread
            // that keeps reading.
            EXPECT_LT(processCpuTime() - before, std::chrono::milliseconds(300));
        }
    }
}

} // namespace
