// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// SVG and EPS drawings turned into pixels by independent renderers, librsvg's rsvg-convert and
// Ghostscript, both from the distribution, so a drawing is checked as other programs draw it.
#include "qr/ModuleMatrix.h"

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

inline QImage runRenderer(const QString& program, const QStringList& arguments, const QByteArray& input) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << program.toStdString() << " does not start: install it with scripts/setup.sh";
        return {};
    }
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().constData();
        return {};
    }
    return QImage::fromData(process.readAllStandardOutput(), "PNG")
        .convertToFormat(QImage::Format_Grayscale8);
}

// The SVG at its own width and height.
inline QImage rasteriseSvg(const QByteArray& svg) {
    return runRenderer(QStringLiteral("rsvg-convert"), {QStringLiteral("--format=png")}, svg);
}

// The EPS cut to its bounding box at dpi, without smoothing of edges.
inline QImage rasteriseEps(const QByteArray& eps, int dpi) {
    return runRenderer(QStringLiteral("gs"),
                       {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                        QStringLiteral("-dNOPAUSE"), QStringLiteral("-dEPSCrop"),
                        QStringLiteral("-sDEVICE=pnggray"), QStringLiteral("-r%1").arg(dpi),
                        QStringLiteral("-sOutputFile=-"), QStringLiteral("-")},
                       eps);
}

// Pixels of picture that are not exactly the colour of their module, black 0 for dark, white 255
// for light, at pixelsPerModule; every pixel counts when the picture is not the symbol's size.
inline int mismatchedPixels(const QImage& picture, const ModuleMatrix& symbol, int margin,
                            int pixelsPerModule) {
    const int modules = symbol.symbolSize() + 2 * margin;
    if (picture.width() != modules * pixelsPerModule || picture.height() != modules * pixelsPerModule)
        return picture.width() * picture.height() + 1;
    int mismatched = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* line = picture.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            const int row = y / pixelsPerModule - margin;
            const int column = x / pixelsPerModule - margin;
            const bool inside =
                row >= 0 && column >= 0 && row < symbol.symbolSize() && column < symbol.symbolSize();
            const uchar expected = inside && symbol.at(row, column) != 0 ? 0 : 255;
            if (line[x] != expected)
                ++mismatched;
        }
    }
    return mismatched;
}
