// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/UpdateCheck.h"

#include "base/FileOutput.h"
#include "base/TextEncoding.h"
#include "platform/Dialogs.h"
#include "platform/HttpGet.h"
#include "platform/IniText.h"
#include "platform/UrlOpener.h"

#include <QFile>
#include <QThread>

namespace {

const QString InfoSection = QStringLiteral("信息");

// The local copy is read back as it was written; a file that grew beyond a page is no update page.
QByteArray readLocalCopy(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(MaxUpdatePageBytes + 1);
    return bytes.size() > MaxUpdatePageBytes ? QByteArray() : bytes;
}

UpdateVerdict storeAndJudge(const UpdateCheckSetup& setup, const QByteArray& page) {
    // An empty result writes an empty copy, so an old page is never judged again.
    if (!writeOutputFile(setup.localCopyPath, page))
        return {};
    return judgeUpdatePage(readLocalCopy(setup.localCopyPath), setup.verification);
}

} // namespace

UpdateVerdict judgeUpdatePage(const QByteArray& page, const QString& verification) {
    const std::optional<QByteArray> text = codePageToUtf8(page);
    if (!text)
        return {};
    if (iniValue(*text, InfoSection, QStringLiteral("校验")) != verification || verification.isEmpty())
        return {};
    if (iniValue(*text, InfoSection, QStringLiteral("版本")) == OwnVersionTag)
        return {UpdateVerdict::Result::UpToDate, QUrl()};
    return {UpdateVerdict::Result::NewVersion,
            QUrl(iniValue(*text, InfoSection, QStringLiteral("下载地址")))};
}

QByteArray fetchUpdatePage(const QUrl& address, int timeoutMs) {
    if (!isOpenableAddress(address))
        return {};
    HttpGetLimits limits;
    limits.timeoutMs = timeoutMs;
    limits.maxBodyBytes = MaxUpdatePageBytes;
    return httpGet(address, limits, isOpenableAddress).value_or(QByteArray());
}

UpdateCheck::UpdateCheck(UpdateCheckSetup setup, Dialogs& dialogs, UrlOpener& urls,
                         std::function<void(const QString&)> showStatusMessage, QObject* parent)
    : QObject(parent), setup_(std::move(setup)), dialogs_(dialogs), urls_(urls),
      showStatusMessage_(std::move(showStatusMessage)) {}

UpdateCheck::~UpdateCheck() {
    if (worker_) {
        worker_->requestInterruption();
        worker_->quit();
        worker_->wait();
        delete worker_;
    }
}

void UpdateCheck::checkForUpdate() {
    if (worker_)
        return; // once per start
    worker_ = QThread::create([this, setup = setup_] {
        const QByteArray page = fetchUpdatePage(setup.pageAddress, setup.timeoutMs);
        if (QThread::currentThread()->isInterruptionRequested())
            return;
        const UpdateVerdict verdict = storeAndJudge(setup, page);
        // Queued to this object's thread; dropped unseen if the object is gone by then.
        QMetaObject::invokeMethod(
            this, [this, verdict] { present(verdict); }, Qt::QueuedConnection);
    });
    worker_->start();
}

void UpdateCheck::present(const UpdateVerdict& verdict) {
    switch (verdict.result) {
    case UpdateVerdict::Result::Failed:
        showStatusMessage_(UpdateFailedText);
        break;
    case UpdateVerdict::Result::UpToDate:
        showStatusMessage_(UpToDateText);
        break;
    case UpdateVerdict::Result::NewVersion:
        dialogs_.information(NewVersionText);
        // The address comes from the network: only a web address goes to the browser.
        if (isOpenableAddress(verdict.downloadAddress))
            openAddressOrTell(urls_, dialogs_, verdict.downloadAddress);
        break;
    }
    emit finished();
}
