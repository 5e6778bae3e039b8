// Paper forms read from a real CUPS scheduler: the test runs a private cupsd on a Unix socket in a
// temporary folder, adds a label printer queue with a driver that CUPS ships, and compares what
// CupsPaperForms reports with the sizes declared in the PPD the scheduler generated for the queue.
#include "platform/CupsPaperForms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <optional>
#include <sys/prctl.h>
#include <tuple>
#include <utility>
#include <vector>

namespace {

const QString Scheduler = QStringLiteral("/usr/sbin/cupsd");

QString clientTool(const QString& name) {
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
}

// A cupsd of the test's own: configuration, spool, cache, state and logs live in a temporary folder,
// and it listens only on a Unix socket there, so it never meets the system's scheduler or printers and
// several tests can run at once. The scheduler is stopped when the object goes, and dies with the test
// program should that crash.
class PrivateCupsServer {
public:
    PrivateCupsServer() = default;
    PrivateCupsServer(const PrivateCupsServer&) = delete;
    PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;

    ~PrivateCupsServer() {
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

    QString socketPath() const { return folder_.filePath(QStringLiteral("cups.sock")); }
    QString ppdPath(const QString& queue) const {
        return folder_.filePath(QStringLiteral("ppd/%1.ppd").arg(queue));
    }
    QString errorLog() const {
        QFile log(folder_.filePath(QStringLiteral("log/error_log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll().right(4000)) : QString();
    }

    // Starts the scheduler and points this process's CUPS client at it. Empty on success, else why not.
    QString start() {
        if (!folder_.isValid())
            return QStringLiteral("no temporary folder");
        for (const char* sub : {"spool", "cache", "state", "log", "tmp", "ppd", "client", "home"})
            QDir(folder_.path()).mkpath(QString::fromLatin1(sub));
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

        scheduler_.setProgram(Scheduler);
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

    // Runs a CUPS client tool against this scheduler; empty on success, else its output.
    QString run(const QString& tool, QStringList arguments) const {
        const QString program = clientTool(tool);
        if (program.isEmpty())
            return tool + QStringLiteral(" is not installed");
        arguments.prepend(socketPath());
        arguments.prepend(QStringLiteral("-h"));
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            return tool + QStringLiteral(" did not finish");
        }
        const QString output = QString::fromUtf8(process.readAll());
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return tool + QStringLiteral(" failed: ") + output;
        if (tool == QLatin1String("lpstat") && !output.contains(QLatin1String("is running")))
            return output;
        return QString();
    }

private:
    void setEnvironment(const char* name, const std::optional<QByteArray>& value) {
        savedEnvironment_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                             : std::nullopt);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

    bool writeConfiguration() {
        const QString root = folder_.path();
        const QByteArray server =
            QStringLiteral("Listen %1\n"
                           "LogLevel info\n"
                           "Browsing No\n"
                           "WebInterface No\n"
                           "DefaultAuthType None\n"
                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                           "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                           "    Allow all\n  </Limit>\n</Policy>\n")
                .arg(socketPath())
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

    static bool writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    QTemporaryDir folder_{QDir::tempPath() + QStringLiteral("/pinvaro-cups-XXXXXX")};
    QProcess scheduler_;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> savedEnvironment_;
};

using Form = std::tuple<int, int, int, int, int, int>; // width, height, top, bottom, left, right

// The PPD's own declaration of its page sizes, in points, turned into whole millimetres the way the
// printing system hands them on: hundredths of a millimetre, rounded, then truncated.
int pointsToWholeMillimetres(double points) {
    return static_cast<int>(std::lround(points * 2540.0 / 72.0) / 100);
}

std::vector<Form> formsDeclaredInPpd(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString ppd = QString::fromLatin1(file.readAll());
    const QRegularExpression dimension(
        QStringLiteral("^\\*PaperDimension ([^/:]+)[^:]*: \"([\\d.]+) ([\\d.]+)\""),
        QRegularExpression::MultilineOption);
    const QRegularExpression area(
        QStringLiteral("^\\*ImageableArea ([^/:]+)[^:]*: \"([\\d.]+) ([\\d.]+) ([\\d.]+) ([\\d.]+)\""),
        QRegularExpression::MultilineOption);
    std::vector<Form> forms;
    for (auto size = dimension.globalMatch(ppd); size.hasNext();) {
        const auto match = size.next();
        const double width = match.captured(2).toDouble();
        const double length = match.captured(3).toDouble();
        QRegularExpressionMatch margins;
        for (auto it = area.globalMatch(ppd); it.hasNext();) {
            const auto candidate = it.next();
            if (candidate.captured(1) == match.captured(1))
                margins = candidate;
        }
        if (!margins.hasMatch())
            continue;
        const double left = margins.captured(2).toDouble();
        const double bottom = margins.captured(3).toDouble();
        const double right = width - margins.captured(4).toDouble();
        const double top = length - margins.captured(5).toDouble();
        forms.emplace_back(pointsToWholeMillimetres(width), pointsToWholeMillimetres(length),
                           pointsToWholeMillimetres(top), pointsToWholeMillimetres(bottom),
                           pointsToWholeMillimetres(left), pointsToWholeMillimetres(right));
    }
    return forms;
}

TEST(CupsPaperForms, ListsTheDefaultLabelPrintersSizes) {
    ASSERT_TRUE(QFileInfo(Scheduler).isExecutable()) << "the CUPS scheduler is not installed";
    PrivateCupsServer server;
    const QString failure = server.start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    const QString added = server.run(
        "lpadmin", {"-p", "Label", "-E", "-v", "file:///dev/null", "-m", "drv:///sample.drv/dymo.ppd"});
    ASSERT_TRUE(added.isEmpty()) << added.toStdString() << server.errorLog().toStdString();
    const QString madeDefault = server.run("lpadmin", {"-d", "Label"});
    ASSERT_TRUE(madeDefault.isEmpty()) << madeDefault.toStdString();

    std::vector<Form> expected = formsDeclaredInPpd(server.ppdPath("Label"));
    ASSERT_GE(expected.size(), 5u) << "the generated PPD declares too few sizes";

    const std::vector<PaperForm> forms = CupsPaperForms().paperForms();
    std::vector<Form> listed;
    for (const PaperForm& form : forms) {
        EXPECT_FALSE(form.name.isEmpty());
        // Label stock: a few centimetres, never hundredths or points mistaken for millimetres.
        EXPECT_GT(form.width, 5);
        EXPECT_LT(form.width, 300);
        EXPECT_GT(form.height, 5);
        EXPECT_LT(form.height, 300);
        listed.emplace_back(form.width, form.height, form.topMargin, form.bottomMargin, form.leftMargin,
                            form.rightMargin);
    }
    std::sort(expected.begin(), expected.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);

    // The 1⅛ × 3½ inch address label: 28 × 88 mm with margins of 5 mm at top and bottom.
    EXPECT_NE(std::find(listed.begin(), listed.end(), Form{28, 88, 5, 5, 0, 0}), listed.end());
}

TEST(CupsPaperForms, NoPrinterGivesNoForms) {
    ASSERT_TRUE(QFileInfo(Scheduler).isExecutable()) << "the CUPS scheduler is not installed";
    PrivateCupsServer server;
    const QString failure = server.start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_TRUE(CupsPaperForms().paperForms().empty());
}

TEST(CupsPaperForms, HundredthsOfAMillimetreAreTruncated) {
    const struct {
        int hundredths;
        int millimetres;
    } cases[] = {{0, 0}, {99, 0}, {100, 1}, {2857, 28}, {5700, 57}, {-150, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(hundredthsToWholeMillimetres(c.hundredths), c.millimetres) << c.hundredths;
}

} // namespace
