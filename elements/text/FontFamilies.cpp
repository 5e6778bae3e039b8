// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/text/FontFamilies.h"

#include <QFontDatabase>
#include <QRegularExpression>

#include <unordered_set>

namespace {

// Lists the installed font families under plain, unrepeated names and chooses a default for text.
// The choice falls through in order: the preferred family, this fallback, the first family that
// covers Simplified Chinese, and last the first family of the list, or an empty name when the list
// is empty.
const QString ChineseFallback = QStringLiteral("WenQuanYi Zen Hei");

bool coversSimplifiedChinese(const QString& family) {
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese);
}

} // namespace

QStringList plainFamilyNames(const QStringList& families) {
    // The foundry is written after the family in square brackets, only where two foundries share it.
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]\\s*$"));
    QStringList plain;
    std::unordered_set<QString> seen;
    for (const QString& family : families) {
        QString name = family;
        name.remove(foundry);
        // "Song [A]" and "Song [B]" both become "Song"; the first is kept in its place and the
        // second dropped.
        if (!name.isEmpty() && seen.insert(name).second) {
            plain << name;
        }
    }
    return plain;
}

QStringList installedFontFamilies() {
    return plainFamilyNames(QFontDatabase::families());
}

QString defaultTextFont(const QStringList& families, const QString& preferred) {
    // The preferred family only has to be in the list; its Chinese coverage is not tested.
    if (families.contains(preferred)) {
        return preferred;
    }
    if (families.contains(ChineseFallback) && coversSimplifiedChinese(ChineseFallback)) {
        return ChineseFallback;
    }
    for (const QString& family : families) {
        if (coversSimplifiedChinese(family)) {
            return family;
        }
    }
    return families.isEmpty() ? QString() : families.first();
}
