// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/ProgramServices.h"
#include "platform/PaperFormsSource.h"
#include "platform/SettingsFile.h"
#include "platform/UrlOpener.h"
#include "platform/WebAddresses.h"
#include "qr/QrGenerator.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrintDevice.h"

#include <QUrl>

#include <vector>

class RecordingUrlOpener : public UrlOpener {
public:
    std::vector<QUrl> opened;
    bool succeeds = true; // false: as on a desktop without a browser
    bool openUrl(const QUrl& url) override {
        opened.push_back(url);
        return succeeds;
    }
};

// A printer that knows no paper forms, as on a machine without one.
class NoPaperForms : public PaperFormsSource {
public:
    std::vector<PaperForm> paperForms() override { return {}; }
};

// Every service of the program scripted or recorded, for handlers built outside a main window. The
// settings file lies at a path that is never written unless a test sets one.
struct ScriptedServices {
    explicit ScriptedServices(const QString& settingsPath = QString())
        : settings(settingsPath), addresses(loadWebAddresses(settings)) {}

    ScriptedDialogs dialogs;
    RecordingUrlOpener urls;
    NoPaperForms paperForms;
    SettingsFile settings;
    WebAddresses addresses;
    QrGenerator qrGenerator;
    ScriptedPrintDevice printDevice;
    ProgramServices services{dialogs, urls, paperForms, settings, addresses, qrGenerator, printDevice};
};
