// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

class SettingsFile;

// The addresses and texts that depend on where the product is sold. Built-in defaults, each
// overridable by a key of section "Pinvaro" in "boot.ini" so tests and deployments can point elsewhere.
struct WebAddresses {
    QUrl site;                  // the maker's home page ("官网")
    QUrl help;                  // the help page ("帮助")
    QUrl support;               // support chat (toolbar "联系客服")
    QUrl product;               // product page (toolbar "购买产品")
    QUrl banner1;               // first gallery banner: a shop page
    QUrl banner2;               // second: the maker's home page
    QUrl banner3;               // third: a second shop page
    QString supportContactText; // toolbar "帮助" information box
    QUrl updatePage;            // the update page fetched once per start; empty: no update check
    QString updateVerification; // the text the update page carries under "校验"
    QString statementText;      // the statement after the shortcut offer; {shops} and {contacts} filled in
    QString shopNames;          // the maker's own shops, the only sales outlets
    QString contactNumbers;     // their contact numbers
};

// The statement as shown: the text with the shop names and contact numbers put in.
QString statementBoxText(const WebAddresses& addresses);

WebAddresses loadWebAddresses(const SettingsFile& settings);
