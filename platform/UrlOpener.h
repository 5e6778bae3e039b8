// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

// Opens web addresses in the user's browser; only http and https addresses are ever opened.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QUrl& url) = 0;
};

bool isOpenableAddress(const QUrl& url);

class Dialogs;

// Opens the address; when it cannot be opened (no browser, or not a web address) an error box says so
// and shows the address, so that it can be copied by hand. False then.
bool openAddressOrTell(UrlOpener& urls, Dialogs& dialogs, const QUrl& url);
QString addressNotOpenedText(const QUrl& url);
