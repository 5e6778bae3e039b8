// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clipboard.h"

// The clipboard that every program of the desktop shares (QClipboard's).
class SystemClipboard : public Clipboard {
public:
    void setMimeData(std::unique_ptr<QMimeData> data) override;
    const QMimeData* mimeData() const override;
};
