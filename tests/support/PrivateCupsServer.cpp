// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PrivateCupsServer.h"
#include "support/SocketPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>

#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>

namespace {

QString clientTool(const QString& name) {
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

PrivateCupsServer::~PrivateCupsServer() {
    if (scheduler_.state() != QProcess::NotRunning) {
        scheduler_.terminate();
        if (!scheduler_.waitForFinished(5000)) {
            scheduler_.kill();
            scheduler_.waitForFinished(2000);
        }
    }
    for (const auto& [name, value] : savedEnvironment_) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    cupsSetServer(nullptr);
}

QString PrivateCupsServer::errorLog() const {
    QFile log(folder_.filePath(QStringLiteral("log/error_log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll().right(4000)) : QString();
}

QStringList PrivateCupsServer::requests() const {
    QFile log(folder_.filePath(QStringLiteral("log/access_log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QString PrivateCupsServer::start() {
    if (!folder_.isValid())
        return QStringLiteral("no temporary folder");
    for (const char* sub : {"spool", "cache", "state", "log", "tmp", "ppd", "client", "home"})
        QDir(folder_.path()).mkpath(QString::fromLatin1(sub));
    // A scheduler started as root runs its filters as an unprivileged user, who must reach the
    // drivers' files and write its temporary files here.
    QFile::setPermissions(folder_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther);
    if (::chmod(QFile::encodeName(folder_.filePath(QStringLiteral("tmp"))).constData(), 01777) != 0)
        return QStringLiteral("cannot open the temporary folder to the filters");
    if (!writeConfiguration())
        return QStringLiteral("cannot write the scheduler's configuration");

    // The client side: this socket, and neither the user's nor the system's lpoptions, whose
    // default printer would otherwise win over the scheduler's.
    setEnvironment("CUPS_SERVER", socketPath().toUtf8());
    setEnvironment("CUPS_SERVERROOT", folder_.filePath(QStringLiteral("client")).toUtf8());
    setEnvironment("HOME", folder_.filePath(QStringLiteral("home")).toUtf8());
    setEnvironment("LPDEST", std::nullopt);
    setEnvironment("PRINTER", std::nullopt);
    cupsSetServer(socketPath().toUtf8().constData());

    scheduler_.setProgram(CupsScheduler);
    scheduler_.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), folder_.filePath("cupsd.conf"),
                             QStringLiteral("-s"), folder_.filePath("cups-files.conf")});
    scheduler_.setProcessChannelMode(QProcess::MergedChannels);
    scheduler_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    scheduler_.start();
    if (!scheduler_.waitForStarted(5000))
        return QStringLiteral("cupsd did not start: ") + scheduler_.errorString();

    // Ready once it answers on its socket.
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (scheduler_.state() == QProcess::NotRunning)
            return QStringLiteral("cupsd ended: ") + QString::fromUtf8(scheduler_.readAll()) + errorLog();
        if (QFileInfo::exists(socketPath()) &&
            run(QStringLiteral("lpstat"), {QStringLiteral("-r")}).isEmpty())
            return QString();
        QThread::msleep(50);
    }
    return QStringLiteral("cupsd did not answer on its socket: ") + errorLog();
}

PrivateCupsServer::ToolRun PrivateCupsServer::runTool(const QString& tool, QStringList arguments) const {
    const QString program = clientTool(tool);
    if (program.isEmpty())
        return {ToolRun::Status::NotInstalled, QString()};
    arguments.prepend(socketPath());
    arguments.prepend(QStringLiteral("-h"));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {ToolRun::Status::NotFinished, QString()};
    }
    const QString text = QString::fromUtf8(process.readAll());
    const bool succeeded = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return {succeeded ? ToolRun::Status::Succeeded : ToolRun::Status::Failed, text};
}

std::optional<QString> PrivateCupsServer::output(const QString& tool, QStringList arguments) const {
    const ToolRun ran = runTool(tool, std::move(arguments));
    if (ran.status != ToolRun::Status::Succeeded)
        return std::nullopt;
    return ran.output;
}

QString PrivateCupsServer::run(const QString& tool, QStringList arguments) const {
    const bool askingState = tool == QLatin1String("lpstat") && arguments.contains(QStringLiteral("-r"));
    const ToolRun ran = runTool(tool, std::move(arguments));
    switch (ran.status) {
    case ToolRun::Status::NotInstalled:
        return tool + QStringLiteral(" is not installed");
    case ToolRun::Status::NotFinished:
        return tool + QStringLiteral(" did not finish");
    case ToolRun::Status::Failed:
        return tool + QStringLiteral(" failed: ") + ran.output;
    case ToolRun::Status::Succeeded:
        break;
    }
    if (askingState && !ran.output.contains(QLatin1String("is running")))
        return ran.output;
    return QString();
}

QString PrivateCupsServer::addQueue(const QString& name, const QString& deviceUri,
                                    const QString& model) const {
    QStringList arguments{QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), deviceUri};
    arguments << (model.startsWith(QLatin1String("drv:")) ? QStringLiteral("-m") : QStringLiteral("-P"))
              << model;
    const QString added = run(QStringLiteral("lpadmin"), arguments);
    return added.isEmpty() ? QString() : added + errorLog();
}

void PrivateCupsServer::setEnvironment(const char* name, const std::optional<QByteArray>& value) {
    savedEnvironment_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                         : std::nullopt);
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

bool PrivateCupsServer::writeConfiguration() {
    const QString root = folder_.path();
    const QString tcp = tcpPort_ == 0 ? QString() : QStringLiteral("Listen 127.0.0.1:%1\n").arg(tcpPort_);
    const QByteArray server = QStringLiteral("Listen %1\n%2"
                                             "LogLevel info\n"
                                             "AccessLogLevel all\n"
                                             "Browsing No\n"
                                             "WebInterface No\n"
                                             "DefaultAuthType None\n"
                                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                             "    Allow all\n  </Limit>\n</Policy>\n")
                                  .arg(socketPath(), tcp)
                                  .toUtf8();
    // ServerBin and DataDir stay the system's: the scheduler needs its drivers and filters.
    const QByteArray files = QStringLiteral("ServerRoot %1\n"
                                            "RequestRoot %1/spool\n"
                                            "CacheDir %1/cache\n"
                                            "StateDir %1/state\n"
                                            "TempDir %1/tmp\n"
                                            "ErrorLog %1/log/error_log\n"
                                            "AccessLog %1/log/access_log\n"
                                            "PageLog %1/log/page_log\n"
                                            "Printcap %1/printcap\n"
                                            "ServerBin /usr/lib/cups\n"
                                            "DataDir /usr/share/cups\n"
                                            "FileDevice Yes\n")
                                 .arg(root)
                                 .toUtf8();
    return writeFile(folder_.filePath("cupsd.conf"), server) &&
           writeFile(folder_.filePath("cups-files.conf"), files);
}

QString startWithZebraQueue(PrivateCupsServer& server, SocketPrinter& zebra) {
    if (!QFileInfo(CupsScheduler).isExecutable())
        return QStringLiteral("the CUPS scheduler is not installed");
    if (const QString failure = server.start(); !failure.isEmpty())
        return failure;
    if (!zebra.listen())
        return QStringLiteral("the label printer's socket does not listen");
    return server.addQueue(QStringLiteral("Zebra"), zebra.deviceUri(),
                           QStringLiteral("drv:///sample.drv/zebra.ppd"));
}
