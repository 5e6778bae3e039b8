// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/CopySerialMemory.h"

#include "designer/SerialNumbering.h"
#include "platform/SettingsFile.h"

#include <QCryptographicHash>
#include <QFileInfo>

// Keeps a document's next copy index in the settings under a hash of its absolute path. Reading
// and writing derive the same key, so a document that is moved or renamed starts again from 0.
// Without a path nothing is read or written.
QString CopySerialMemory::keyOf(const QString& documentPath) {
    const QByteArray path = QFileInfo(documentPath).absoluteFilePath().toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex());
}

std::int64_t CopySerialMemory::nextCopy(const QString& documentPath) const {
    if (documentPath.isEmpty())
        return 0;
    bool ok = false;
    const qlonglong next = settings_.readSettingIn(Section, keyOf(documentPath)).trimmed().toLongLong(&ok);
    // The range is checked here and not on writing, so text, negative numbers and values past the
    // limit all read as 0.
    return ok && next > 0 && next <= LargestSerialMagnitude ? next : 0;
}

bool CopySerialMemory::remember(const QString& documentPath, std::int64_t nextCopy) const {
    if (documentPath.isEmpty())
        return false;
    return settings_.writeSettingIn(Section, keyOf(documentPath), QString::number(nextCopy));
}
