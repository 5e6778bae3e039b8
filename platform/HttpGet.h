// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <optional>

// Bounds of one GET. Every byte from the server counts against one of the two sizes, the response
// head included: a server that never ends its head is cut off like one that sends too large a body.
struct HttpGetLimits {
    int timeoutMs = 10'000;          // for the whole fetch, redirects included
    qsizetype maxBodyBytes = 0;      // a larger body is a failure
    qsizetype maxHeadBytes = 16'384; // status line, header lines and blank line of one response
    int maxRedirects = 5;
};

// One response read from a byte stream as it arrives, with nothing kept beyond the limits. The
// framing of the body follows the head: chunked, a Content-Length, or everything until the close.
class HttpResponseReader {
public:
    enum class State { Reading, Done, Failed };

    explicit HttpResponseReader(const HttpGetLimits& limits) : limits_(limits) {}

    // Takes the next bytes; bytes after the end of the response are ignored.
    State feed(const QByteArray& bytes);
    // The connection closed: a body that runs until the close is complete, anything else is cut.
    State close();

    State state() const { return state_; }
    // Known once the head is read.
    int status() const { return status_; }
    const QByteArray& location() const { return location_; }
    const QByteArray& body() const { return body_; }
    // The head says whether a body follows; only a success's body is wanted, so the others end with
    // the head.
    bool headRead() const { return phase_ != Phase::Head; }

private:
    enum class Phase { Head, Length, UntilClose, ChunkSize, ChunkData, ChunkEnd, Trailer, Finished };

    State fail();
    bool parseHead(const QByteArray& head);
    bool appendBody(const char* data, qsizetype size);
    // Cuts one line off the front of pending_ when it is complete; std::nullopt while it is not.
    std::optional<QByteArray> takeLine(qsizetype maxLength, bool& tooLong);

    HttpGetLimits limits_;
    State state_ = State::Reading;
    Phase phase_ = Phase::Head;
    QByteArray pending_; // bytes not yet taken, never more than a head or a line
    int status_ = 0;
    QByteArray location_;
    QByteArray body_;
    qint64 remaining_ = 0; // of the Content-Length or of the current chunk
    qsizetype trailerBytes_ = 0;
};

// One HTTP or HTTPS GET, blocking the calling thread with an event loop of its own, on a socket of
// that thread: at the deadline, at a size bound or when the thread is asked to quit, the connection
// is closed at once and nothing goes on reading in the background. The body of a 2xx response, or
// std::nullopt on any failure: no connection, a TLS error, an HTTP error status, a malformed
// response, a bound passed, or a redirect that redirectAllowed refuses.
std::optional<QByteArray> httpGet(const QUrl& address, const HttpGetLimits& limits,
                                  const std::function<bool(const QUrl&)>& redirectAllowed);
