// SPDX-License-Identifier: GPL-3.0-or-later
// Contents with date and time fields come from documents and table cells, serial patterns from the
// command line and descriptors: any text must fill without a crash or a hang, a text without braces
// must stay as it is, a pattern read must be written and read back as the same numbering, and a
// number put into any content must be drawn exactly as it stands.
#include "designer/ContentFields.h"
#include "designer/CopySerial.h"
#include "designer/SerialNumbering.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QDateTime moment(QDate(2024, 2, 29), QTime(23, 58, 7));
    const QString filled = fillContentFields(text, moment);
    const bool fields = holdsContentFields(text);
    if (!text.contains(QLatin1Char('{')) && !text.contains(QLatin1Char('}')) && (filled != text || fields))
        std::abort();
    // Without a field the moment cannot matter.
    if (!fields && fillContentFields(text, moment.addDays(1)) != filled)
        std::abort();

    if (const std::optional<SerialNumbering> numbering = parseSerialPattern(text)) {
        if (parseSerialPattern(serialPatternText(*numbering)) != numbering)
            std::abort();
        (void)serialTextAt(*numbering, 0);
        (void)serialTextAt(*numbering, LargestSerialMagnitude);
    }
    // A content without the serial field is the number as a whole, braces and all.
    const QString number = QStringLiteral("N{") + text.left(8);
    const QString numbered = numberedContent(text, number);
    if (!text.contains(CopySerialField) && fillContentFields(numbered, moment) != number)
        std::abort();
    (void)copySerialOf(parseDescriptor(text));
    return 0;
}
