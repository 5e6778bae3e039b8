// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clipboard.h"

#include <QMimeData>

#include <memory>

// A clipboard of the test's own, so that the user's desktop clipboard is never touched.
class ScriptedClipboard : public Clipboard {
public:
    void setMimeData(std::unique_ptr<QMimeData> data) override { data_ = std::move(data); }
    const QMimeData* mimeData() const override { return data_.get(); }

    // What another program might have put there.
    void put(const QString& type, const QByteArray& bytes) {
        auto data = std::make_unique<QMimeData>();
        data->setData(type, bytes);
        data_ = std::move(data);
    }

private:
    std::unique_ptr<QMimeData> data_;
};
