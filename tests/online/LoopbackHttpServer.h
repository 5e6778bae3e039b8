// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <map>
#include <memory>

// A small HTTP server on 127.0.0.1 for one test: answers each path with a fixed reply, after a delay
// or never. It runs on the test's own thread, so the test must let events run while a client waits.
class LoopbackHttpServer {
public:
    struct Reply {
        QByteArray status = "200 OK";
        QByteArray extraHeaders; // whole lines, each ending in "\r\n"
        QByteArray body;
        // The connection stays open without a byte sent, so it is up to the client to give up.
        bool neverAnswers = false;
        int delayMs = 0;
    };

    LoopbackHttpServer() {
        // Port 0 lets the system pick a free port, which url() reads back. A failed listen is
        // visible only through isListening().
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // One signal can stand for several waiting connections, so the queue is drained until
            // it gives null.
            while (QTcpSocket* socket = server_.nextPendingConnection())
                serve(socket);
        });
    }

    void setReply(const QByteArray& path, Reply reply) { replies_[path] = std::move(reply); }
    bool isListening() const { return server_.isListening(); }
    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }

private:
    void serve(QTcpSocket* socket) {
        // The request head may arrive in pieces, so they are gathered in a buffer that the handler
        // shares and keeps alive.
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            request->append(socket->readAll());
            if (!request->contains("\r\n\r\n") || request->isEmpty())
                return;
            // "GET /page HTTP/1.1" split at spaces gives "/page" at index 1. A line without a
            // space gives an empty path, which gets the 404 unless a reply is set for it.
            const QByteArray path = request->split(' ').value(1);
            request->clear();
            const auto found = replies_.find(path);
            // Copied, so a setReply during the delay does not change an answer already under way.
            const Reply reply =
                found != replies_.end() ? found->second : Reply{"404 Not Found", {}, {}, false, 0};
            if (reply.neverAnswers)
                return;
            QPointer<QTcpSocket> target(socket);
            QTimer::singleShot(reply.delayMs, socket, [target, reply] {
                if (!target)
                    return;
                target->write("HTTP/1.1 " + reply.status +
                              "\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                              "\r\nConnection: close\r\n" + reply.extraHeaders + "\r\n" + reply.body);
                // Closes only after the written bytes have gone out, so a large body is not cut
                // off.
                target->disconnectFromHost();
            });
        });
    }

    QTcpServer server_;
    std::map<QByteArray, Reply> replies_;
};
