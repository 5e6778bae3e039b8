// SPDX-License-Identifier: GPL-3.0-or-later
// Label documents and their state line come from files anyone can hand the program: whatever the
// bytes, reading must neither crash nor hang, and what reads must write back to the same values.
#include "documents/BlobTextCodec.h"
#include "documents/LabelFileFormat.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    if (const auto blob = decodeBlobText(QString::fromLatin1(bytes))) {
        if (decodeBlobText(encodeBlobText(*blob)) != blob)
            std::abort();
    }

    const auto content = parseLabelFile(bytes);
    if (!content)
        return 0;
    const auto again = parseLabelFile(formatLabelFile(content->appliedTo({}), content->surfaceState));
    if (!again || again->paperWidth != content->paperWidth || again->paperHeight != content->paperHeight ||
        again->leftMargin != content->leftMargin || again->rightMargin != content->rightMargin ||
        again->topMargin != content->topMargin || again->bottomMargin != content->bottomMargin ||
        again->surfaceState != content->surfaceState)
        std::abort();
    return 0;
}
