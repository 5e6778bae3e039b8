// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <utility>
#include <vector>

inline const QString CupsScheduler = QStringLiteral("/usr/sbin/cupsd");

class SocketPrinter;

// A cupsd of the test's own: configuration, spool, cache, state and logs live in a temporary folder,
// and it listens only on a Unix socket there, so it never meets the system's scheduler or printers and
// several tests can run at once. This process's CUPS client (and every program it starts) is pointed
// at it while the object lives. The scheduler is stopped when the object goes, and dies with the test
// program should that crash.
class PrivateCupsServer {
public:
    PrivateCupsServer() = default;
    PrivateCupsServer(const PrivateCupsServer&) = delete;
    PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;
    ~PrivateCupsServer();

    QString folder() const { return folder_.path(); }
    QString socketPath() const { return folder_.filePath(QStringLiteral("cups.sock")); }
    QString ppdPath(const QString& queue) const {
        return folder_.filePath(QStringLiteral("ppd/%1.ppd").arg(queue));
    }
    QString errorLog() const;
    // Every request the scheduler answered so far, one line each as its access log tells it: the
    // resource, then the IPP operation (a download such as GET /printers/NAME.ppd has none).
    QStringList requests() const;

    // Before start: the scheduler listens on this TCP port of 127.0.0.1 too, as a print server of
    // the network does, besides its socket.
    void listenOnTcp(quint16 port) { tcpPort_ = port; }
    // "127.0.0.1:PORT" as CUPS_SERVER takes it; empty without a TCP port.
    QString tcpServer() const {
        return tcpPort_ == 0 ? QString() : QStringLiteral("127.0.0.1:%1").arg(tcpPort_);
    }

    // Starts the scheduler and points this process's CUPS client at it. Empty on success, else why not.
    QString start();

    // Runs a CUPS client tool against this scheduler; empty on success, else its output.
    QString run(const QString& tool, QStringList arguments) const;
    // The output of a client tool that succeeded, std::nullopt when it failed.
    std::optional<QString> output(const QString& tool, QStringList arguments) const;

    // Adds an enabled queue that accepts jobs; model is a driver ("drv:///...") or a PPD file's path.
    // Empty on success, else why not.
    QString addQueue(const QString& name, const QString& deviceUri, const QString& model) const;

private:
    // How a client tool ran against this scheduler, with what it printed.
    struct ToolRun {
        enum class Status { Succeeded, Failed, NotInstalled, NotFinished };
        Status status;
        QString output;
    };
    ToolRun runTool(const QString& tool, QStringList arguments) const;

    void setEnvironment(const char* name, const std::optional<QByteArray>& value);
    bool writeConfiguration();

    QTemporaryDir folder_{QDir::tempPath() + QStringLiteral("/pinvaro-cups-XXXXXX")};
    QProcess scheduler_;
    quint16 tcpPort_ = 0;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> savedEnvironment_;
};

// Starts server with one queue, "Zebra": CUPS's own driver for a 203 dpi ZPL label printer, whose
// printer is zebra, listening on a socket of 127.0.0.1. Empty on success, else why not.
QString startWithZebraQueue(PrivateCupsServer& server, SocketPrinter& zebra);
