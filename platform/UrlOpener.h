#pragma once

#include <QUrl>

// Opens web addresses in the user's browser; only http and https addresses are ever opened.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QUrl& url) = 0;
};

bool isOpenableAddress(const QUrl& url);
