// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

// The kinds of code a barcode element can carry. CODE-128 is first: it is the default, and a barcode
// of it is stored exactly as labels always stored barcodes.
enum class Symbology {
    Code128,
    Ean13,
    Ean8,
    UpcA,
    UpcE,
    Itf14,
    Code39,
    Code93,
    Codabar,
    Gs1_128,
    DataMatrix,
    Gs1DataMatrix,
    Pdf417,
    Aztec,
};

// One row of the symbology table.
struct SymbologyInfo {
    Symbology symbology;
    // The stable machine name: the descriptor's `sym` value and the headless batch's column kind.
    const char* name;
    // How messages name it.
    const char* title;
    // Its name in the barcode panel's 码制 choice (UTF-8).
    const char* label;
    bool twoDimensional;
    // The narrowest module its standard allows, in mm; 0 where the standard sets none. Scanners at a
    // till are built for EAN/UPC at 80 % of nominal size, and logistics scanners read shipping codes
    // from further away, so GS1 sets a floor for these.
    double minimumModuleMm;
    // The encoder's number for it.
    int zintSymbology;
};

// Every symbology, in the order the panel offers them.
std::span<const SymbologyInfo> symbologies();
const SymbologyInfo& symbologyInfo(Symbology symbology);
QString symbologyName(Symbology symbology);
QString symbologyTitle(Symbology symbology);
QString symbologyLabel(Symbology symbology);
// The symbology of a machine name; std::nullopt for a name this build does not know.
std::optional<Symbology> symbologyNamed(QStringView name);
