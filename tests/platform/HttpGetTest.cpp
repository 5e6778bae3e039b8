// SPDX-License-Identifier: GPL-3.0-or-later
// A response is read as it arrives: its framing decides where the body ends, and no part of it, the
// head included, is kept beyond its bound.
#include "platform/HttpGet.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

using State = HttpResponseReader::State;

// Taken after the close, so a failed stream's body is on record as well and can be checked to be
// empty.
struct Outcome {
    State state;
    int status;
    QByteArray body;
};

// The reader's verdict on a whole stream, handed over in pieces of the given size, then closed
// unless the response already ended.
Outcome readInPieces(const QByteArray& stream, qsizetype piece, const HttpGetLimits& limits) {
    // A fresh reader for each call, so nothing left from one way of cutting the stream reaches the
    // next.
    HttpResponseReader reader(limits);
    // The piece size must be positive or the loop would not advance. The last piece may be
    // shorter, since mid() stops at the end of the stream. Once the reader leaves Reading, the
    // remaining pieces are not fed; an empty stream feeds nothing and goes straight to the close.
    for (qsizetype at = 0; at < stream.size() && reader.state() == State::Reading; at += piece)
        reader.feed(stream.mid(at, piece));
    // The close comes whatever the state is: it completes a body that has no declared end, turns
    // one still short of its length into a failure, and must leave a response that is already Done
    // as it is.
    reader.close();
    return {reader.state(), reader.status(), reader.body()};
}

// Each row pairs a stream with the state and body it must end in, and the same verdict has to come
// out however the stream is cut.
TEST(HttpResponseReader, FramingAndBoundsGiveTheBodyOrAFailure) {
    HttpGetLimits limits;
    // Small enough to cross by one byte: 16 bytes pass and 17 fail, while two chunks of 9 add up
    // to 18 and fail although each alone would fit.
    limits.maxBodyBytes = 16;
    // The count takes in the status line and the closing blank line: 17 bytes of status line, 7 of
    // "X-Pad: ", 52 of padding and 4 of line ends make exactly 80. Rows meant to fail for another
    // reason need heads shorter than this.
    limits.maxHeadBytes = 80;
    // Ends after the status line, so each row adds its own headers and the blank line that closes
    // the head.
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    const struct {
        const char* name;
        QByteArray stream;
        State state;
        QByteArray body;
    } cases[] = {
        {"a Content-Length", ok + "Content-Length: 5\r\n\r\nhello", State::Done, "hello"},
        {"bytes after the length are not the body", ok + "Content-Length: 2\r\n\r\nhello", State::Done, "he"},
        {"a body cut short by the close", ok + "Content-Length: 9\r\n\r\nhello", State::Failed, {}},
        {"a body until the close", ok + "\r\nhello", State::Done, "hello"},
        {"bare line feeds", "HTTP/1.0 200 OK\nContent-Length: 3\n\nabc", State::Done, "abc"},
        {"chunks", ok + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\nA;x=y\r\n0123456789\r\n0\r\n\r\n",
         State::Done, "abc0123456789"},
        {"chunks with a trailer", ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\nX-T: 1\r\n\r\n",
         State::Done, "ab"},
        {"chunks win over a length",
         ok + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n", State::Done,
         "ab"},
        {"chunks cut short", ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nab", State::Failed, {}},
        {"a chunk size that is no number",
         ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n0\r\n\r\n",
         State::Failed,
         {}},
        {"a chunk not followed by its line end",
         ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n",
         State::Failed,
         {}},
        {"an interim answer before the real one",
         "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 1\r\n\r\nx", State::Done, "x"},
        {"an empty success", "HTTP/1.1 204 No Content\r\n\r\n", State::Done, {}},
        {"exactly the body bound", ok + "Content-Length: 16\r\n\r\n" + QByteArray(16, 'x'), State::Done,
         QByteArray(16, 'x')},
        {"a length over the bound",
         ok + "Content-Length: 17\r\n\r\n" + QByteArray(17, 'x'),
         State::Failed,
         {}},
        {"a body until the close over the bound", ok + "\r\n" + QByteArray(17, 'x'), State::Failed, {}},
        {"chunks over the bound",
         ok + "Transfer-Encoding: chunked\r\n\r\n9\r\n123456789\r\n9\r\n123456789\r\n0\r\n\r\n",
         State::Failed,
         {}},
        {"a head without end", ok + "X-Flood: " + QByteArray(100, 'a'), State::Failed, {}},
        {"a head exactly at the bound", ok + "X-Pad: " + QByteArray(52, 'a') + "\r\n\r\nab", State::Done,
         "ab"},
        {"a head one byte over the bound",
         ok + "X-Pad: " + QByteArray(53, 'a') + "\r\n\r\nab",
         State::Failed,
         {}},
        {"endless trailers",
         ok + "Transfer-Encoding: chunked\r\n\r\n0\r\n" + QByteArray(100, 't'),
         State::Failed,
         {}},
        {"two different lengths", ok + "Content-Length: 1\r\nContent-Length: 2\r\n\r\nab", State::Failed, {}},
        {"a length that is no number", ok + "Content-Length: -1\r\n\r\nab", State::Failed, {}},
        {"a packed body", ok + "Content-Encoding: gzip\r\nContent-Length: 2\r\n\r\nab", State::Failed, {}},
        {"another transfer coding", ok + "Transfer-Encoding: gzip\r\n\r\nab", State::Failed, {}},
        {"no HTTP at all", "SSH-2.0-OpenSSH\r\n\r\n", State::Failed, {}},
        {"a header line without a name", ok + "no colon\r\n\r\n", State::Failed, {}},
        {"nothing before the close", {}, State::Failed, {}},
    };
    for (const auto& c : cases) {
        // The first size hands over the whole stream at once; single bytes split every line end,
        // chunk size and header name; sevens put the cuts at varying places within them.
        for (const qsizetype piece : {c.stream.size() + 1, qsizetype(1), qsizetype(7)}) {
            SCOPED_TRACE(testing::Message() << c.name << ", pieces of " << piece);
            const Outcome outcome = readInPieces(c.stream, piece, limits);
            EXPECT_EQ(outcome.state, c.state);
            // Compared for failures too: bytes that arrived before the failure, such as the
            // "hello" of a body cut short, must not be handed out.
            EXPECT_EQ(outcome.body, c.body);
        }
    }
}

TEST(HttpResponseReader, AnErrorOrRedirectIsKnownFromItsHead) {
    HttpGetLimits limits;
    // Far below the announced 1000 bytes, so the status and location must be available even when
    // the body could never be accepted.
    limits.maxBodyBytes = 4;
    HttpResponseReader reader(limits);
    // Only the head is fed and close() is not called: the answers below may not depend on any body
    // byte.
    reader.feed("HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 1000\r\n\r\n");
    EXPECT_TRUE(reader.headRead());
    EXPECT_EQ(reader.status(), 302);
    EXPECT_EQ(reader.location(), "/next");
}

// An https address whose server speaks no TLS fails at once, well before the deadline.
TEST(HttpGet, AServerWithoutTlsFailsAnHttpsFetchPromptly) {
    QTcpServer server;
    // Port 0 lets the system pick a free port, which serverPort() then supplies for both
    // addresses.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        // One signal may stand for several waiting connections, so they are taken until none is
        // left.
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                // Any incoming bytes get this plain answer, whatever they say. To a client opening
                // a TLS handshake it is not a valid record; to the plain HTTP fetch it is a
                // complete response.
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
                // Closes only after the pending bytes are written, so the answer is not cut off.
                socket->disconnectFromHost();
            });
        }
    });
    HttpGetLimits limits;
    limits.timeoutMs = 20'000;
    limits.maxBodyBytes = 1024;
    QElapsedTimer started;
    started.start();
    // The server lives on this thread, which the fetch blocks in an event loop of its own: it is
    // still served.
    const std::optional<QByteArray> body =
        httpGet(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(server.serverPort())), limits,
                [](const QUrl&) { return true; });
    EXPECT_FALSE(body.has_value());
    // Half of the 20-second timeout: a fetch that ended merely because its time ran out would fail
    // here.
    EXPECT_LT(started.elapsed(), 10'000);
    // The same server over plain HTTP answers.
    EXPECT_EQ(httpGet(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort())), limits,
                      [](const QUrl&) { return true; }),
              std::optional<QByteArray>("ok"));
}

} // namespace
