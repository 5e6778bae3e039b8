// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PictureEncoding.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

struct LabelSession;

// The format named by the text after the last "." of the file name, in any case: "png", "jpg" and
// "jpeg". A name without a dot is all extension and names no format.
std::optional<ExportFormat> exportFormatOfFileName(const QString& path);

// Headless export: the label of the document at documentPath, read and checked as Open does, written
// to picturePath as "导出图片" writes it (the format by the file name's extension, the selection marker
// hidden). picture draws the label from the session that holds it (its fields filled); without it the
// surface is exported as it was stored. std::nullopt on success; otherwise what went wrong, and
// nothing is written.
std::optional<QString> exportDocumentPicture(const QString& documentPath, const QString& picturePath,
                                             const std::function<QImage(LabelSession&)>& picture = {});
