// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/OnlineSwitch.h"

#include "platform/SettingsFile.h"

#ifndef PINVARO_UPDATE_CHECK_DEFAULT
#define PINVARO_UPDATE_CHECK_DEFAULT 1
#endif

bool onlineWorkByDefault() {
    return PINVARO_UPDATE_CHECK_DEFAULT != 0;
}

bool onlineWorkWanted(const SettingsFile& settings) {
    // Surrounding whitespace is dropped, so " 0 " still switches the work off.
    const QString value = settings.readSetting(QStringLiteral("UpdateCheck")).trimmed();
    if (value == QLatin1String("0"))
        return false;
    if (value == QLatin1String("1"))
        return true;
    // An empty or other value, such as "yes" or "00", falls through to the build's choice.
    return onlineWorkByDefault();
}
