// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as UTF-8 text: the tool's own reading gives exactly the text Qt's decoder gives,
// replacement characters and a cut-off end included, and never reads outside the bytes.
#include "qr/Utf8Text.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QByteArray qt =
        QString(utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())))).toUtf8();
    const std::string ours = utf8Text(bytes);
    if (ours != std::string(qt.constData(), static_cast<std::size_t>(qt.size())))
        std::abort();
    return 0;
}
