// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class Dialogs;
class QThread;
class UrlOpener;

// Where the update check fetches from, what it expects and where it keeps its local copy.
struct UpdateCheckSetup {
    QUrl pageAddress;
    QString verification;   // must equal the page's "信息"/"校验"
    QString localCopyPath;  // ".../ostrelin.ini"
    int timeoutMs = 10'000; // for the whole fetch, redirects included
};

// An update page is a few lines of INI text; anything larger is not one and is not read further.
inline constexpr qsizetype MaxUpdatePageBytes = 64 * 1024;

inline const QString OwnVersionTag = QStringLiteral("VLBL V1.0");
inline const QString UpdateFailedText = QStringLiteral("获取更新数据失败,请手动更新");
inline const QString UpToDateText = QStringLiteral("已更新到最新版本");
inline const QString NewVersionText = QStringLiteral("发现新版本,点击查看");

struct UpdateVerdict {
    enum class Result { Failed, UpToDate, NewVersion };
    Result result = Result::Failed;
    QUrl downloadAddress; // only for NewVersion
};

// The page's bytes judged: section and key names are in the system code page (GB18030), texts compare
// exactly. Any version tag other than the program's own counts as a new version.
UpdateVerdict judgeUpdatePage(const QByteArray& page, const QString& verification);

// One HTTP GET, blocking the calling thread (a worker's) with an event loop of its own. Empty on any
// failure: no connection, an HTTP error, the timeout, a redirect to anything but http or https, a body
// larger than MaxUpdatePageBytes, a response head without end, or the thread being asked to stop. At
// any of these the connection is closed: nothing keeps reading after the verdict.
QByteArray fetchUpdatePage(const QUrl& address, int timeoutMs);

// The check of one start: fetched, stored and judged on a worker thread, so the window stays usable;
// the status-bar text and the boxes come back to the thread this object lives on (the user-interface
// thread) through a queued call.
class UpdateCheck : public QObject {
    Q_OBJECT

public:
    UpdateCheck(UpdateCheckSetup setup, Dialogs& dialogs, UrlOpener& urls,
                std::function<void(const QString&)> showStatusMessage, QObject* parent = nullptr);
    // A check still waiting is stopped and its thread joined; nothing is shown then.
    ~UpdateCheck() override;

    void checkForUpdate();

signals:
    // After the status text or the box; the next background step follows it.
    void finished();

private:
    void present(const UpdateVerdict& verdict);

    UpdateCheckSetup setup_;
    Dialogs& dialogs_;
    UrlOpener& urls_;
    std::function<void(const QString&)> showStatusMessage_;
    QThread* worker_ = nullptr;
};
