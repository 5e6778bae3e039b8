// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/ElementDescriptor.h"
#include "designer/SerialNumbering.h"

#include <QString>
#include <QStringView>

#include <optional>

// "每份递增": a text, barcode or QR element whose content counts up copy by copy when several copies
// of the label are printed. The numbering rides in the descriptor's "serial" extension, written as
// the command line's --serial takes it (PREFIX{START,STEP,DIGITS}SUFFIX); the number goes where the
// content holds the field "{序号}", or, in a content without one, is the whole content.
inline const QString CopySerialKey = QStringLiteral("serial");
inline const QString CopySerialField = QStringLiteral("{序号}");

// The element's numbering; std::nullopt when it has none or its value is no numbering.
std::optional<SerialNumbering> copySerialOf(const ElementDescriptor& descriptor);
// Whether the descriptor carries the extension at all, read or not.
bool holdsCopySerial(const ElementDescriptor& descriptor);

// The tag with the numbering set (std::nullopt removes it), every other part as it stands.
QString withCopySerial(const QString& tag, const std::optional<SerialNumbering>& numbering);

// The content with number in place of each "{序号}" (or as the whole content when it holds none),
// still holding its date fields to be filled. Doubled braces are no field and stay as they are; a
// brace of the number is doubled, so it is drawn as it stands.
QString numberedContent(QStringView content, const QString& number);

// The content as the designer shows it: with the first number when the element counts.
QString contentWithFirstNumber(const QString& content, const std::optional<SerialNumbering>& numbering);
