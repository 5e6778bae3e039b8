// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/Symbology.h"

#include <zint.h>

#include <algorithm>
#include <iterator>

namespace {

// EAN/UPC symbols may shrink to 80 % of their 0.33 mm nominal module; GS1-128 and ITF-14 carry
// logistics data and must keep a module of at least 0.495 mm.
constexpr double RetailMinimumModuleMm = 0.264;
constexpr double LogisticsMinimumModuleMm = 0.495;

// EAN-13 and EAN-8 go to the encoder with their check digit, which the content check has computed or
// verified: the encoder then tells the two apart by the length alone.
constexpr SymbologyInfo Table[] = {
    {Symbology::Code128, "code128", "CODE-128", "CODE-128", false, 0, BARCODE_CODE128},
    {Symbology::Ean13, "ean13", "EAN-13", "EAN-13 商品条码", false, RetailMinimumModuleMm, BARCODE_EANX_CHK},
    {Symbology::Ean8, "ean8", "EAN-8", "EAN-8 商品条码", false, RetailMinimumModuleMm, BARCODE_EANX_CHK},
    {Symbology::UpcA, "upca", "UPC-A", "UPC-A 商品条码", false, RetailMinimumModuleMm, BARCODE_UPCA},
    {Symbology::UpcE, "upce", "UPC-E", "UPC-E 商品条码", false, RetailMinimumModuleMm, BARCODE_UPCE},
    {Symbology::Itf14, "itf14", "ITF-14", "ITF-14 箱码", false, LogisticsMinimumModuleMm, BARCODE_ITF14},
    {Symbology::Code39, "code39", "Code 39", "Code 39", false, 0, BARCODE_CODE39},
    {Symbology::Code93, "code93", "Code 93", "Code 93", false, 0, BARCODE_CODE93},
    {Symbology::Codabar, "codabar", "Codabar", "Codabar 库德巴码", false, 0, BARCODE_CODABAR},
    {Symbology::Gs1_128, "gs1-128", "GS1-128", "GS1-128 物流码", false, LogisticsMinimumModuleMm,
     BARCODE_GS1_128},
    {Symbology::DataMatrix, "datamatrix", "Data Matrix", "Data Matrix 二维码", true, 0, BARCODE_DATAMATRIX},
    {Symbology::Gs1DataMatrix, "gs1-datamatrix", "GS1 Data Matrix", "GS1 Data Matrix 二维码", true, 0,
     BARCODE_DATAMATRIX},
    {Symbology::Pdf417, "pdf417", "PDF417", "PDF417 二维码", true, 0, BARCODE_PDF417},
    {Symbology::Aztec, "aztec", "Aztec", "Aztec 二维码", true, 0, BARCODE_AZTEC},
};

} // namespace

std::span<const SymbologyInfo> symbologies() {
    return Table;
}

const SymbologyInfo& symbologyInfo(Symbology symbology) {
    const auto found = std::find_if(std::begin(Table), std::end(Table),
                                    [&](const SymbologyInfo& info) { return info.symbology == symbology; });
    return found != std::end(Table) ? *found : Table[0];
}

QString symbologyName(Symbology symbology) {
    return QString::fromLatin1(symbologyInfo(symbology).name);
}

QString symbologyTitle(Symbology symbology) {
    return QString::fromUtf8(symbologyInfo(symbology).title);
}

QString symbologyLabel(Symbology symbology) {
    return QString::fromUtf8(symbologyInfo(symbology).label);
}

std::optional<Symbology> symbologyNamed(QStringView name) {
    for (const SymbologyInfo& info : Table) {
        if (name == QLatin1String(info.name))
            return info.symbology;
    }
    return std::nullopt;
}
