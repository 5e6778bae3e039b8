// SPDX-License-Identifier: GPL-3.0-or-later
// Responses of a web server are bytes from outside: any stream read in any pieces must neither crash
// nor keep more than its bounds, and how it arrives must not change what it is read as.
#include "platform/HttpGet.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct Outcome {
    HttpResponseReader::State state;
    QByteArray body;
};

Outcome readInPieces(const QByteArray& stream, qsizetype piece, const HttpGetLimits& limits) {
    HttpResponseReader reader(limits);
    for (qsizetype at = 0; at < stream.size() && reader.state() == HttpResponseReader::State::Reading;
         at += piece)
        reader.feed(stream.mid(at, piece));
    reader.close();
    return {reader.state(), reader.body()};
}

} // namespace

// The first byte chooses the size of the pieces, the rest is the stream.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const qsizetype piece = data[0] % 32 + 1;
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    HttpGetLimits limits;
    limits.maxBodyBytes = 256;
    limits.maxHeadBytes = 512;
    const Outcome whole = readInPieces(stream, stream.size() + 1, limits);
    const Outcome pieces = readInPieces(stream, piece, limits);
    if (whole.state != pieces.state || whole.body != pieces.body)
        std::abort();
    if (whole.body.size() > limits.maxBodyBytes ||
        (whole.state == HttpResponseReader::State::Failed && !whole.body.isEmpty()))
        std::abort();
    return 0;
}
