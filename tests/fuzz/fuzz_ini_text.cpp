// SPDX-License-Identifier: GPL-3.0-or-later
// Settings files and the update page are INI text from outside: reading and editing any bytes must
// neither crash nor hang, and a value just written must be the value read back.
#include "platform/IniText.h"
#include "platform/SettingsFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString section = QStringLiteral("Pinvaro");

    (void)iniValue(text, QStringLiteral("信息"), QStringLiteral("版本"));
    (void)settingAsInteger(QString::fromUtf8(text));

    for (const QString& key : {QStringLiteral("快捷方式"), QStringLiteral("Spacing")}) {
        const QString value = QStringLiteral("1 值");
        const auto edited = withIniValue(text, section, key, value);
        if (!edited || iniValue(*edited, section, key) != value)
            std::abort();
        // Rewriting the same value changes nothing more.
        if (withIniValue(*edited, section, key, value) != edited)
            std::abort();
    }
    return 0;
}
