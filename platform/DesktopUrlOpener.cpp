// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopUrlOpener.h"

#include <QDesktopServices>

bool DesktopUrlOpener::openUrl(const QUrl& url) {
    // Addresses come from a settings file anyone can edit; a file: or script address would run or
    // open something local instead of showing a web page.
    if (!isOpenableAddress(url))
        return false;
    return QDesktopServices::openUrl(url);
}
