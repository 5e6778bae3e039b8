#include "online/UpdateCheck.h"

#include "base/FileOutput.h"
#include "base/TextEncoding.h"
#include "platform/Dialogs.h"
#include "platform/IniText.h"
#include "platform/UrlOpener.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

#include <memory>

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
    QNetworkAccessManager network;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    const std::unique_ptr<QNetworkReply> reply(network.get(request));
    // Qt stops reading from the socket once this much waits, so a huge body never piles up in memory.
    reply->setReadBufferSize(MaxUpdatePageBytes + 1);

    QByteArray body;
    bool failed = false;
    QEventLoop loop;
    QNetworkReply* const r = reply.get();
    QObject::connect(r, &QNetworkReply::redirected, r, [r, &failed](const QUrl& next) {
        if (isOpenableAddress(next)) {
            emit r->redirectAllowed();
        } else {
            failed = true;
            r->abort();
        }
    });
    QObject::connect(r, &QNetworkReply::readyRead, r, [r, &body, &failed] {
        body += r->read(MaxUpdatePageBytes + 1 - body.size());
        if (body.size() > MaxUpdatePageBytes) {
            failed = true;
            r->abort();
        }
    });
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, r, [r, &failed] {
        failed = true;
        r->abort();
    });
    timeout.start(timeoutMs);
    if (!r->isFinished())
        loop.exec(); // returns at once when the thread has been told to quit

    if (failed || !r->isFinished() || r->error() != QNetworkReply::NoError)
        return {};
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return {};
    body += r->read(MaxUpdatePageBytes + 1 - body.size());
    return body.size() > MaxUpdatePageBytes ? QByteArray() : body;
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
