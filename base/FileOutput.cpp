// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/FileOutput.h"

#include "base/OutputFileWriting.h"

#include <QFile>

namespace {

// Adapts the plain-path writers to Qt types: paths are encoded, bytes are lent as a view that is
// valid only while the QByteArray lives unchanged, and failure reasons become QString text.
std::string_view viewOf(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

std::string nativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

void keepReason(QString* error, const std::string& reason) {
    if (error)
        *error = QString::fromLocal8Bit(reason.data(), static_cast<qsizetype>(reason.size()));
}

} // namespace

bool writeOutputFile(const QString& path, const QByteArray& bytes, QString* error) {
    std::string reason;
    // The std::string and string_view arguments select the plain overload, so this does not call
    // itself.
    if (writeOutputFile(nativePath(path), viewOf(bytes), &reason))
        return true;
    keepReason(error, reason);
    return false;
}

NewFileOutcome writeNewOutputFile(const QString& path, const QByteArray& bytes, QString* error) {
    std::string reason;
    const NewFileOutcome outcome = writeNewOutputFile(nativePath(path), viewOf(bytes), &reason);
    // Exists comes without a reason, so *error then keeps whatever the caller had in it.
    if (outcome == NewFileOutcome::Failed)
        keepReason(error, reason);
    return outcome;
}

bool writeWholeFile(int descriptor, const QByteArray& bytes, int* errorCode) {
    // A null errorCode may be passed straight on, as the callee checks it.
    return writeWholeFile(descriptor, viewOf(bytes), errorCode);
}

bool writeAllBytes(int descriptor, const QByteArray& bytes, int* errorCode) {
    return writeAllBytes(descriptor, viewOf(bytes), errorCode);
}
