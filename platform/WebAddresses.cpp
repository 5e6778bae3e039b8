// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WebAddresses.h"

#include "platform/SettingsFile.h"

namespace {

// Until the product has addresses of its own, every default lies under a reserved domain that can
// never reach a stranger's server.
WebAddresses builtInAddresses() {
    WebAddresses addresses;
    addresses.site = QUrl(QStringLiteral("https://www.pinvaro.example/"));
    addresses.help = QUrl(QStringLiteral("https://www.pinvaro.example/index.php?id=news"));
    addresses.support = QUrl(QStringLiteral("https://support.pinvaro.example/chat"));
    addresses.product = QUrl(QStringLiteral("https://shop.pinvaro.example/"));
    addresses.banner1 = QUrl(QStringLiteral("https://shop.pinvaro.example/labels"));
    addresses.banner2 = QUrl(QStringLiteral("https://www.pinvaro.example/"));
    addresses.banner3 = QUrl(QStringLiteral("https://shop.pinvaro.example/printers"));
    addresses.supportContactText = QStringLiteral("客服邮箱: support@pinvaro.example\r\n"
                                                  "本软件由经销商销售, 技术支持仅限于软件的安装与使用。");
    addresses.updatePage = QUrl(QStringLiteral("https://update.pinvaro.example/ostrelin.ini"));
    // The update page carries the same text; a page without it is not taken for an update page.
    addresses.updateVerification = QStringLiteral("P7vQ2mK9xR4tLw8sN3bH6jY1cF5dZ0aG"
                                                  "e2Uo9Wi4Tq7Xr1Vn6Ks3Mp8Lh5Jg0Bf2");
    addresses.statementText =
        QStringLiteral("声明:\r\n"
                       "本软件只通过我们自己的店铺销售: {shops}。\r\n"
                       "其他商家随其设备附送本软件, 均未与我们合作。\r\n"
                       "我们只为软件本身提供支持; 设备和驱动的问题请联系设备的卖家。\r\n"
                       "在我们店铺购买设备的用户, 提供订单号即可获得设备支持。\r\n"
                       "联系电话: {contacts}");
    addresses.shopNames = QStringLiteral("Pinvaro 官方店, Pinvaro 标签打印专营店");
    addresses.contactNumbers = QStringLiteral("400-000-0000, 010-00000000");
    return addresses;
}

void overrideText(QString& text, const SettingsFile& settings, const QString& key) {
    const QString value = settings.readSetting(key);
    if (!value.isEmpty())
        text = value;
}

// A setting overrides a default only when it holds a usable address; a typo in the file must not
// leave a button pointing nowhere.
void override(QUrl& address, const SettingsFile& settings, const QString& key) {
    const QString text = settings.readSetting(key);
    if (text.isEmpty())
        return;
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty())
        address = url;
}

} // namespace

WebAddresses loadWebAddresses(const SettingsFile& settings) {
    WebAddresses addresses = builtInAddresses();
    override(addresses.site, settings, QStringLiteral("SiteAddress"));
    override(addresses.help, settings, QStringLiteral("HelpAddress"));
    override(addresses.support, settings, QStringLiteral("SupportAddress"));
    override(addresses.product, settings, QStringLiteral("ProductAddress"));
    override(addresses.banner1, settings, QStringLiteral("Banner1Address"));
    override(addresses.banner2, settings, QStringLiteral("Banner2Address"));
    override(addresses.banner3, settings, QStringLiteral("Banner3Address"));
    override(addresses.updatePage, settings, QStringLiteral("UpdateAddress"));
    // "UpdateAddress=" written empty on purpose: no page to fetch, so no update check.
    if (const auto update = settings.findSetting(QStringLiteral("UpdateAddress"));
        update && update->trimmed().isEmpty())
        addresses.updatePage = QUrl();
    overrideText(addresses.supportContactText, settings, QStringLiteral("SupportContactText"));
    overrideText(addresses.updateVerification, settings, QStringLiteral("UpdateVerification"));
    overrideText(addresses.statementText, settings, QStringLiteral("StatementText"));
    overrideText(addresses.shopNames, settings, QStringLiteral("ShopNames"));
    overrideText(addresses.contactNumbers, settings, QStringLiteral("ContactNumbers"));
    return addresses;
}

QString statementBoxText(const WebAddresses& addresses) {
    QString text = addresses.statementText;
    // A line break written "\r\n" in the file (one line per key) becomes a real one in the box.
    text.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
    text.replace(QStringLiteral("{shops}"), addresses.shopNames);
    text.replace(QStringLiteral("{contacts}"), addresses.contactNumbers);
    return text;
}
