// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HttpGet.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QList>
#include <QSslSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

// What the socket holds at most before it is read: one read never takes more, so the event loop,
// and with it the deadline, gets its turn between reads however fast the server sends.
constexpr qint64 SocketBufferBytes = 64 * 1024;
// A chunk-size line is a hexadecimal number with perhaps an extension; nothing real comes near this.
constexpr qsizetype MaxChunkLineBytes = 1024;

bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

// Other 3xx codes, such as 300 and 304, are left out, so httpGet treats them as failures.
bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A header value of digits only that fits, or std::nullopt.
std::optional<qint64> decimalValue(const QByteArray& text) {
    // Eighteen digits stay below the largest qint64, so the loop cannot overflow. A sign or a
    // blank inside is refused there as well.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The start of a chunk-size line (up to any extension) as a number, or std::nullopt.
std::optional<qint64> chunkSize(const QByteArray& line) {
    const qsizetype extension = line.indexOf(';');
    const QByteArray digits = (extension < 0 ? line : line.left(extension)).trimmed();
    // Fifteen hexadecimal digits are 60 bits, which fits a qint64. As an example, "1a;x=1" is cut
    // to "1a" and read as 1 * 16 + 10 = 26.
    if (digits.isEmpty() || digits.size() > 15)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : digits) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

// Drops what was collected, so a partial body is not left behind. The state is final: feed() and
// close() return early once it is no longer Reading.
HttpResponseReader::State HttpResponseReader::fail() {
    state_ = State::Failed;
    pending_.clear();
    body_.clear();
    return state_;
}

// Takes one line off pending_, without its line end. No line means one of two things: with tooLong
// set the input breaks the bound, otherwise more bytes are needed. Either way pending_ stays as it
// was.
std::optional<QByteArray> HttpResponseReader::takeLine(qsizetype maxLength, bool& tooLong) {
    const qsizetype end = pending_.indexOf('\n');
    // The extra one leaves room for the carriage return: with maxLength 0, "\r\n" has its newline
    // at 1 and passes. A single stray character before a bare newline passes too, so callers that
    // expect an empty line still have to check for it.
    tooLong = (end < 0 ? pending_.size() : end) > maxLength + 1;
    if (end < 0 || tooLong)
        return std::nullopt;
    QByteArray line = pending_.left(end);
    pending_.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

bool HttpResponseReader::appendBody(const char* data, qsizetype size) {
    // Compares with the room left instead of adding the sizes, so a huge size cannot overflow the
    // sum.
    if (size > limits_.maxBodyBytes - body_.size())
        return false;
    body_.append(data, size);
    return true;
}

// Reads the status line and the headers, then chooses the phase that decides how the end of the
// body is recognised. False means the answer cannot be used, and feed() then fails.
bool HttpResponseReader::parseHead(const QByteArray& head) {
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    const QByteArray& statusLine = lines.front();
    // The version takes eight characters, the space stands at index 8 and the status at 9 to 11,
    // so twelve is the shortest valid line.
    if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 12 || statusLine[8] != ' ')
        return false;
    const std::optional<qint64> status = decimalValue(statusLine.mid(9, 3));
    // The reason text may be missing, but a fourth digit, as in "HTTP/1.1 2000", is refused.
    if (!status || (statusLine.size() > 12 && statusLine[12] != ' '))
        return false;
    status_ = static_cast<int>(*status);
    if (status_ < 100)
        return false;
    if (status_ < 200) {
        // An interim answer; the real one follows.
        phase_ = Phase::Head;
        return true;
    }

    std::optional<qint64> length;
    bool chunked = false;
    bool encoded = false;
    location_.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return false;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            const std::optional<qint64> given = decimalValue(value);
            // Two different lengths leave the end of the body open to a guess.
            if (!given || (length && *length != *given))
                return false;
            length = given;
        } else if (name == "transfer-encoding") {
            const QByteArray last = value.split(',').back().trimmed().toLower();
            if (last != "chunked")
                return false;
            chunked = true;
        } else if (name == "content-encoding") {
            encoded = encoded || value.toLower() != "identity";
        } else if (name == "location") {
            location_ = value;
        }
    }
    // Only an unpacked body is asked for; a packed success would be read as garbage.
    if (encoded && isSuccess(status_))
        return false;
    // These two carry no body whatever their headers say, so they are settled before any length is
    // looked at.
    if (status_ == 204 || status_ == 304) {
        phase_ = Phase::Finished;
    } else if (chunked) {
        // Tested before the length, so the chunk sizes decide when both headers are given.
        phase_ = Phase::ChunkSize;
    } else if (length) {
        // Refuses an oversized success before any of its body is read. For a redirect or an error
        // the length does not matter here, as its body is not used.
        if (isSuccess(status_) && *length > limits_.maxBodyBytes)
            return false;
        remaining_ = *length;
        phase_ = remaining_ == 0 ? Phase::Finished : Phase::Length;
    } else {
        // With neither chunks nor a length, only the end of the connection marks the end of the
        // body, which close() reports.
        phase_ = Phase::UntilClose;
    }
    return true;
}

// Appends the bytes and runs the phases until one needs more than pending_ holds, so an answer may
// arrive cut at any point. Inside the switch, a break means the phase is complete and the loop
// goes on with the next; returning state_ while still Reading means waiting for the next call.
HttpResponseReader::State HttpResponseReader::feed(const QByteArray& bytes) {
    if (state_ != State::Reading)
        return state_;
    pending_ += bytes;
    for (;;) {
        switch (phase_) {
        case Phase::Head: {
            qsizetype end = pending_.indexOf("\r\n\r\n");
            qsizetype separator = 4;
            const qsizetype bare = pending_.indexOf("\n\n");
            // Accepts bare newlines as well as CRLF and takes whichever blank line comes first, so
            // that a later one inside the body is not mistaken for the end of the head.
            if (bare >= 0 && (end < 0 || bare < end)) {
                end = bare;
                separator = 2;
            }
            // The bound holds for the head with its closing blank line, however the bytes arrive.
            if (end < 0)
                return pending_.size() >= limits_.maxHeadBytes ? fail() : state_;
            if (end + separator > limits_.maxHeadBytes)
                return fail();
            const QByteArray head = pending_.left(end);
            pending_.remove(0, end + separator);
            if (!parseHead(head))
                return fail();
            break;
        }
        case Phase::Length:
        case Phase::ChunkData: {
            // With 100 bytes remaining and 40 pending, all 40 are taken and 60 are awaited. If 70
            // arrive next, 60 are taken and 10 stay pending for the following phase.
            const qsizetype taken = static_cast<qsizetype>(std::min<qint64>(remaining_, pending_.size()));
            if (!appendBody(pending_.constData(), taken))
                return fail();
            pending_.remove(0, taken);
            remaining_ -= taken;
            if (remaining_ > 0)
                return state_;
            phase_ = phase_ == Phase::Length ? Phase::Finished : Phase::ChunkEnd;
            break;
        }
        case Phase::UntilClose:
            if (!appendBody(pending_.constData(), pending_.size()))
                return fail();
            pending_.clear();
            return state_;
        case Phase::ChunkSize: {
            bool tooLong = false;
            const std::optional<QByteArray> line = takeLine(MaxChunkLineBytes, tooLong);
            if (!line)
                return tooLong ? fail() : state_;
            const std::optional<qint64> size = chunkSize(*line);
            // Checks the announced size against the room left in the body before any of the chunk
            // is collected.
            if (!size || *size > limits_.maxBodyBytes - body_.size())
                return fail();
            remaining_ = *size;
            // A chunk of size zero is the last one; after it come optional trailer lines and an
            // empty line.
            phase_ = remaining_ == 0 ? Phase::Trailer : Phase::ChunkData;
            break;
        }
        case Phase::ChunkEnd: {
            bool tooLong = false;
            // Each chunk's data is followed by a line end of its own, so anything else here means
            // the sizes and the data do not match.
            const std::optional<QByteArray> line = takeLine(0, tooLong);
            if (!line)
                return tooLong ? fail() : state_;
            if (!line->isEmpty())
                return fail();
            phase_ = Phase::ChunkSize;
            break;
        }
        case Phase::Trailer: {
            bool tooLong = false;
            const std::optional<QByteArray> line = takeLine(limits_.maxHeadBytes, tooLong);
            if (!line)
                return tooLong ? fail() : state_;
            // Counts all trailer lines together, each with two bytes for its line end, so many
            // short lines meet the same bound as one long line. Their content is dropped.
            trailerBytes_ += line->size() + 2;
            if (trailerBytes_ > limits_.maxHeadBytes)
                return fail();
            if (line->isEmpty())
                phase_ = Phase::Finished;
            break;
        }
        case Phase::Finished:
            // Bytes after the end of the answer are discarded, since each connection serves one
            // request.
            pending_.clear();
            state_ = State::Done;
            return state_;
        }
    }
}

// Reports that the connection has ended. That completes a body which runs until the close; in the
// middle of a head, a counted body or a chunk it is a failure, so a body cut short does not pass
// as whole.
HttpResponseReader::State HttpResponseReader::close() {
    if (state_ != State::Reading)
        return state_;
    if (phase_ == Phase::UntilClose || phase_ == Phase::Finished) {
        pending_.clear();
        state_ = State::Done;
        return state_;
    }
    return fail();
}

namespace {

struct Response {
    int status = 0;
    QByteArray location;
    QByteArray body;
};

// Builds the whole request as bytes. Path /a with query b=1 gives the target "/a?b=1", and an
// empty path becomes "/". The port goes into Host only when the address names one.
QByteArray requestFor(const QUrl& url) {
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    // Asking for the connection to be closed lets a body without a length come to its end.
    return "GET " + target + " HTTP/1.1\r\nHost: " + host +
           "\r\nAccept: */*\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n";
}

// One request on one connection, no redirect followed. std::nullopt when no whole answer came by
// the deadline; the head alone serves for any answer but a success.
std::optional<Response> getOnce(const QUrl& url, const HttpGetLimits& limits,
                                const QDeadlineTimer& deadline) {
    const bool secure = url.scheme() == QLatin1String("https");
    if ((!secure && url.scheme() != QLatin1String("http")) || url.host().isEmpty())
        return std::nullopt;
    if (secure && !QSslSocket::supportsSsl())
        return std::nullopt;
    // The deadline is shared by all requests of one httpGet call, so a request after a redirect
    // gets only the time left over.
    const qint64 remainingMs = deadline.remainingTime();
    if (remainingMs <= 0)
        return std::nullopt;

    QSslSocket socket;
    socket.setReadBufferSize(SocketBufferBytes);
    HttpResponseReader reader(limits);
    QEventLoop loop;
    bool stopped = false;
    const auto stop = [&] {
        if (stopped)
            return;
        // Set before abort(), because aborting can emit disconnected at once and lead back into
        // closed(), which returns when it sees the flag.
        stopped = true;
        socket.abort();
        loop.quit();
    };
    // Used twice: to stop reading early and, after the loop, to decide whether there is a result.
    // A success that is still being read or has failed does not count.
    const auto answered = [&reader] {
        return reader.state() == HttpResponseReader::State::Done ||
               (reader.state() == HttpResponseReader::State::Reading && reader.headRead() &&
                !isSuccess(reader.status()));
    };
    const auto readAvailable = [&] {
        while (!stopped && socket.bytesAvailable() > 0) {
            reader.feed(socket.read(SocketBufferBytes));
            // The timer cannot fire while this loop runs, so the deadline is checked here too.
            if (reader.state() != HttpResponseReader::State::Reading || answered() || deadline.hasExpired())
                stop();
        }
    };
    const QByteArray request = requestFor(url);
    const auto send = [&socket, &request] { socket.write(request); };
    // Over https the request waits for the finished handshake; the connected signal comes before
    // it.
    if (secure)
        QObject::connect(&socket, &QSslSocket::encrypted, &loop, send);
    else
        QObject::connect(&socket, &QSslSocket::connected, &loop, send);
    QObject::connect(&socket, &QSslSocket::readyRead, &loop, readAvailable);
    const auto closed = [&] {
        if (stopped)
            return;
        // Bytes still in the socket must reach the reader first, or close() would judge the answer
        // without its last part.
        readAvailable();
        reader.close();
        stop();
    };
    QObject::connect(&socket, &QSslSocket::disconnected, &loop, closed);
    // A server that closes the connection is a normal end and goes through closed(); any other
    // error stops the request with the reader as it stands. A close can be reported both here and
    // by disconnected, and the flag makes the second report do nothing.
    QObject::connect(&socket, &QSslSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            closed();
        else
            stop();
    });
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, stop);
    // The timer takes an int, so a longer wait is cut to the largest one.
    timeout.start(static_cast<int>(std::min<qint64>(remainingMs, std::numeric_limits<int>::max())));

    const quint16 port = static_cast<quint16>(url.port(secure ? 443 : 80));
    if (secure)
        socket.connectToHostEncrypted(url.host(), port);
    else
        socket.connectToHost(url.host(), port);
    // A connection that fails at once may have called stop() already. The loop was not running
    // then, so its quit() had no effect and exec() would wait with nothing left to end it.
    if (!stopped)
        loop.exec(); // returns at once when the thread has been told to quit
    socket.abort();
    if (!answered())
        return std::nullopt;
    return Response{reader.status(), reader.location(), reader.body()};
}

} // namespace

// Makes one request per address and follows redirects until a success, whose body it returns. Any
// failure ends in std::nullopt without saying which. It blocks the caller, although the thread's
// events are still handled while it waits. redirectAllowed is asked about each redirect target but
// not about the first address, so that one is the caller's to check.
std::optional<QByteArray> httpGet(const QUrl& address, const HttpGetLimits& limits,
                                  const std::function<bool(const QUrl&)>& redirectAllowed) {
    const QDeadlineTimer deadline(limits.timeoutMs);
    QUrl url = address;
    for (int redirects = 0;; ++redirects) {
        // An interruption is noticed here, before each request, not while one is running.
        if (QThread::currentThread()->isInterruptionRequested())
            return std::nullopt;
        const std::optional<Response> response = getOnce(url, limits, deadline);
        if (!response)
            return std::nullopt;
        if (isRedirect(response->status)) {
            // With maxRedirects at 3, the redirects met at counts 0, 1 and 2 are followed and the
            // fourth gives up.
            if (redirects >= limits.maxRedirects || response->location.isEmpty())
                return std::nullopt;
            // Location may be relative: "/b" keeps the scheme and host of the current address.
            // Resolving comes first, so redirectAllowed sees the full address that would be
            // requested.
            const QUrl next = url.resolved(QUrl::fromEncoded(response->location));
            if (!next.isValid() || !redirectAllowed(next))
                return std::nullopt;
            url = next;
            continue;
        }
        if (!isSuccess(response->status))
            return std::nullopt;
        return response->body;
    }
}
