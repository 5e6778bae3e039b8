// SPDX-License-Identifier: GPL-3.0-or-later
// Table files for batch runs come from spreadsheet programs and from anyone: whatever the bytes,
// reading must neither crash nor hang nor hold more than its bounds; reading the file record by record
// and reading the bytes whole agree, and what reads writes back as CSV to the same records; read as a
// stream (a pipe, standard input) they give the same records wherever neither reading refuses them.
// Clipboard text, quoted throughout, splits back to the same cells.
#include "printing/TableFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Every field quoted: the clipboard form that leaves nothing to the unquoted rules.
QString quotedEverywhere(const std::vector<QStringList>& records) {
    QString text;
    for (const QStringList& record : records) {
        for (qsizetype i = 0; i < record.size(); ++i) {
            if (i > 0)
                text += QLatin1Char('\t');
            QString field = record[i];
            text +=
                QLatin1Char('"') + field.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        }
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir* folder = new QTemporaryDir;
    static const QString path = folder->filePath(QStringLiteral("table.csv"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    QString error;
    const std::vector<QStringList> records = parseTable(bytes, &error);

    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::abort();
    }
    QString openError;
    const auto reader = TableFileReader::open(path, &openError);
    if (!reader) {
        // Only what parseTable refuses before its first record is refused at the opening.
        if (!records.empty() || error.isEmpty())
            std::abort();
    } else {
        const int counted = reader->recordCount();
        std::vector<QStringList> read;
        while (auto record = reader->nextRecord())
            read.push_back(*record);
        if (read != records || counted != static_cast<int>(records.size()))
            std::abort();
        if (reader->error() != (error.isEmpty() ? QString() : path + QStringLiteral(": ") + error))
            std::abort();
    }

    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (descriptor < 0)
        std::abort();
    QString streamError;
    if (const auto stream = TableFileReader::openStream(descriptor, QStringLiteral("stream"), &streamError)) {
        std::vector<QStringList> streamed;
        while (auto record = stream->nextRecord())
            streamed.push_back(*record);
        if (stream->recordCount() != 0)
            std::abort();
        if (reader && reader->error().isEmpty() && stream->error().isEmpty() && streamed != records)
            std::abort();
    }
    ::close(descriptor);

    // A fuzzer's input is far below the bounds, so every record read writes back and reads again.
    if (error.isEmpty()) {
        QString again;
        if (parseTable(writeCsv(records), &again) != records || !again.isEmpty())
            std::abort();
    }

    const std::vector<QStringList> pasted = parseTabSeparatedText(QString::fromUtf8(bytes));
    if (parseTabSeparatedText(quotedEverywhere(pasted)) != pasted)
        std::abort();
    return 0;
}
