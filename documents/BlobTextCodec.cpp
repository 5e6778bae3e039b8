// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/BlobTextCodec.h"

QString encodeBlobText(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

std::optional<QByteArray> decodeBlobText(const QString& text) {
    // Only the exact output of the encoder is accepted: a line break, a blank or any other stray
    // character means the document was damaged, and a half-decoded surface would be worse than none.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool base64Character = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                                     (u >= '0' && u <= '9') || u == '+' || u == '/' || u == '=';
        if (!base64Character)
            return std::nullopt;
    }
    if (text.size() % 4 != 0)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(*decoded);
}
