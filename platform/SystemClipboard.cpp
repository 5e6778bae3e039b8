// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SystemClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void SystemClipboard::setMimeData(std::unique_ptr<QMimeData> data) {
    // The clipboard takes the data over.
    QGuiApplication::clipboard()->setMimeData(data.release());
}

const QMimeData* SystemClipboard::mimeData() const {
    return QGuiApplication::clipboard()->mimeData();
}
