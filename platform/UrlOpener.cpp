// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UrlOpener.h"

#include "platform/Dialogs.h"

// Admits only absolute http and https addresses with a host, and turns a failed opening into an
// error dialog showing the address.
bool isOpenableAddress(const QUrl& url) {
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString addressNotOpenedText(const QUrl& url) {
    // toDisplayString leaves out a password held in the address, keeping it off the screen.
    return QStringLiteral("无法打开网址,请复制到浏览器中打开:\n") + url.toDisplayString();
}

bool openAddressOrTell(UrlOpener& urls, Dialogs& dialogs, const QUrl& url) {
    if (urls.openUrl(url)) {
        return true;
    }
    dialogs.error(addressNotOpenedText(url));
    return false;
}
