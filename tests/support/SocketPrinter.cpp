// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/SocketPrinter.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

#include <memory>

// Receives print jobs over loopback TCP: listen() must succeed before deviceUri() is read, since
// port 0 lets the system pick the real one, and nextJob() then takes one connection per call.
bool SocketPrinter::listen() {
    return server_.listen(QHostAddress::LocalHost, 0);
}

QString SocketPrinter::deviceUri() const {
    return QStringLiteral("socket://127.0.0.1:%1").arg(server_.serverPort());
}

std::optional<QByteArray> SocketPrinter::nextJob(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    if (!server_.hasPendingConnections() &&
        !server_.waitForNewConnection(static_cast<int>(deadline.remainingTime())))
        return std::nullopt;
    const std::unique_ptr<QTcpSocket> connection(server_.nextPendingConnection());
    if (!connection)
        return std::nullopt;
    QByteArray job;
    // The backend sends the job, then shuts its side; the printer closes once it has read it all.
    while (connection->state() == QAbstractSocket::ConnectedState) {
        if (deadline.hasExpired())
            return std::nullopt;
        // Waits at least 1 ms; with timeoutMs -1 the deadline never expires and this polls.
        connection->waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        job += connection->readAll();
    }
    // A peer that disconnected before the loop began has its bytes read only here.
    job += connection->readAll();
    connection->close();
    return job;
}
