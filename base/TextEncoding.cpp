// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/TextEncoding.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <optional>

namespace {

struct IconvCloser {
    void operator()(void* descriptor) const { iconv_close(static_cast<iconv_t>(descriptor)); }
};

const QByteArray ReplacementCharacterUtf8 = QByteArrayLiteral("\xEF\xBF\xBD");

// Converts with iconv; a byte that does not start a valid sequence becomes the replacement text
// and is skipped, so one stray byte cannot drop the rest of the text.
std::optional<QByteArray> convert(const QByteArray& input, const char* from, const char* to,
                                  const QByteArray& replacement) {
    const iconv_t opened = iconv_open(to, from);
    if (opened == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    const std::unique_ptr<void, IconvCloser> descriptor(opened);

    QByteArray output;
    char chunk[4096];
    char* in = const_cast<char*>(input.constData());
    std::size_t inLeft = static_cast<std::size_t>(input.size());
    while (inLeft > 0) {
        char* out = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t result = iconv(opened, &in, &inLeft, &out, &outLeft);
        output.append(chunk, static_cast<qsizetype>(out - chunk));
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // EILSEQ (invalid) or EINVAL (cut short at the end): replace one byte and go on.
            output.append(replacement);
            ++in;
            --inLeft;
        }
    }
    char* out = chunk;
    std::size_t outLeft = sizeof chunk;
    iconv(opened, nullptr, nullptr, &out, &outLeft);
    output.append(chunk, static_cast<qsizetype>(out - chunk));
    return output;
}

} // namespace

std::optional<QByteArray> codePageToUtf8(const QByteArray& codePageText) {
    return convert(codePageText, "GB18030", "UTF-8", ReplacementCharacterUtf8);
}

std::optional<QByteArray> toCodePage(const QString& text) {
    // QString::toUtf8 has already replaced unpaired surrogates, and GB18030 maps every code point,
    // so nothing is replaced here in practice.
    return convert(text.toUtf8(), "UTF-8", "GB18030", QByteArrayLiteral("?"));
}
