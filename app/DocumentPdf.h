// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// --export DOCUMENT OUT.pdf: the label of the document as a one-page PDF of its printable area (see
// LabelPdf). The error line, as the picture export's; std::nullopt when written.
std::optional<QString> exportDocumentPdf(const QString& documentPath, const QString& pdfPath);
