// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class QMimeData;

// The desktop's clipboard, behind an interface so that copying and pasting can be driven in tests
// without touching the user's clipboard.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Replaces what the clipboard holds.
    virtual void setMimeData(std::unique_ptr<QMimeData> data) = 0;
    // What it holds now, owned by the clipboard; null when empty. Valid until the next change.
    virtual const QMimeData* mimeData() const = 0;
};
