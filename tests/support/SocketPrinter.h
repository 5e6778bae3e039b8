// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>

#include <optional>

// A printer at a TCP port of 127.0.0.1, as CUPS's socket backend talks to one ("socket://"): every
// connection brings one job, which is complete when the backend closes its side. All waits are
// bounded, so a job that never comes fails the test instead of hanging it.
class SocketPrinter {
public:
    // Listens on a free port of 127.0.0.1; false when it cannot.
    bool listen();
    QString deviceUri() const;

    // The bytes of the next job, or std::nullopt when none has been received whole within timeoutMs.
    std::optional<QByteArray> nextJob(int timeoutMs = 60000);

private:
    QTcpServer server_;
};
