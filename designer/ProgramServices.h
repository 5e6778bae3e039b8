// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Dialogs;
class PaperFormsSource;
class PrintDevice;
class QrGenerator;
class SettingsFile;
class UrlOpener;
struct WebAddresses;

// The services of one run that the handlers reach: made once by the start routine (tests put scripted
// ones in their place) and passed down as one record.
struct ProgramServices {
    Dialogs& dialogs;
    UrlOpener& urls;
    PaperFormsSource& paperForms;
    const SettingsFile& settings;
    const WebAddresses& addresses;
    QrGenerator& qrGenerator;
    PrintDevice& printDevice;
};
