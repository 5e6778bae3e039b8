// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CupsServer.h"

#include <QUrl>

#include <algorithm>

#include <cups/cups.h>

namespace {

// Recognises ipp and ipps addresses, takes them apart into server, queue name and encryption, and
// points CUPS at the server found. parseQueueAddress changes nothing outside itself; its result is
// what useCupsServerOf takes, and that call alters settings shared by the whole process. The port
// below fills in when an address names none.
constexpr int IppPort = 631;

} // namespace

bool looksLikeQueueAddress(const QString& printer) {
    return printer.startsWith(QLatin1String("ipp://"), Qt::CaseInsensitive) ||
           printer.startsWith(QLatin1String("ipps://"), Qt::CaseInsensitive);
}

std::optional<RemoteQueue> parseQueueAddress(const QString& address) {
    if (!looksLikeQueueAddress(address))
        return std::nullopt;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment())
        return std::nullopt;
    const QString path = url.path(QUrl::FullyDecoded);
    QString queue;
    // "/printers/office" leaves "office"; a path under neither folder leaves queue empty and is
    // refused below.
    for (const QLatin1String folder : {QLatin1String("/printers/"), QLatin1String("/classes/")})
        if (path.startsWith(folder))
            queue = path.mid(folder.size());
    // A queue's name has no slash, and no blank or control character, as CUPS names queues.
    if (queue.isEmpty() || queue.contains(u'/') ||
        std::any_of(queue.begin(), queue.end(), [](QChar c) { return c.isSpace() || c < u' '; }))
        return std::nullopt;
    RemoteQueue remote;
    // An IPv6 address stands in brackets, as CUPS_SERVER takes it too.
    const QString host = url.host().contains(u':') ? u'[' + url.host() + u']' : url.host();
    remote.server = host + u':' + QString::number(url.port(IppPort));
    remote.queue = queue;
    remote.encrypted = url.scheme().compare(QLatin1String("ipps"), Qt::CaseInsensitive) == 0;
    return remote;
}

void useCupsServerOf(const RemoteQueue& queue) {
    const QByteArray server = queue.server.toUtf8();
    // The environment reaches programs started later, while the cupsSet calls below take effect
    // even when CUPS has already read its settings here. A queue without encryption leaves the
    // encryption setting as it was.
    qputenv("CUPS_SERVER", server);
    if (queue.encrypted)
        qputenv("CUPS_ENCRYPTION", "Required");
    cupsSetServer(server.constData());
    if (queue.encrypted)
        cupsSetEncryption(HTTP_ENCRYPTION_REQUIRED);
}
