// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/BarcodeSelfTest.h"

#include <QImage>

#include <array>
#include <numeric>
#include <vector>

namespace {

const QString Sample = QStringLiteral("Pinvaro");

// The sample in code set B: bar and space widths in modules, bar first, character by character.
constexpr std::array<const char*, 10> SampleCharacters{
    "211214",  // Start B (104)
    "313121",  // P (48)
    "142112",  // i (73)
    "241112",  // n (78)
    "411212",  // v (86)
    "121124",  // a (65)
    "121241",  // r (82)
    "134111",  // o (79)
    "114212",  // check character: (104 + 1*48 + 2*73 + 3*78 + 4*86 + 5*65 + 6*82 + 7*79) mod 103 = 83
    "2331112", // Stop with its termination bar
};

std::vector<int> sampleWidths() {
    std::vector<int> widths;
    for (const char* character : SampleCharacters) {
        for (const char* w = character; *w != '\0'; ++w) {
            widths.push_back(*w - '0');
        }
    }
    return widths;
}

bool blackOnPureWhite(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb colour = row[x] & 0xFFFFFF;
            if (colour != 0xFFFFFF && colour != 0) {
                return false;
            }
        }
    }
    return true;
}

// The runs of a row from its first to its last dark pixel, alternately dark and light.
std::vector<int> darkToDarkRuns(const QImage& picture, int y) {
    const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    int first = 0;
    while (first < picture.width() && (row[first] & 0xFFFFFF) != 0) {
        ++first;
    }
    int last = picture.width() - 1;
    while (last >= first && (row[last] & 0xFFFFFF) != 0) {
        --last;
    }
    std::vector<int> runs;
    for (int x = first; x <= last;) {
        const QRgb colour = row[x] & 0xFFFFFF;
        int end = x;
        while (end <= last && (row[end] & 0xFFFFFF) == colour) {
            ++end;
        }
        runs.push_back(end - x);
        x = end;
    }
    return runs;
}

// The bar row under the drawing's top border must be the sample's widths times one whole module width.
bool showsSample(const QImage& picture) {
    if (picture.isNull() || picture.height() < 4) {
        return false;
    }
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    if (!blackOnPureWhite(image)) {
        return false;
    }
    const std::vector<int> expected = sampleWidths();
    const int expectedModules = std::accumulate(expected.begin(), expected.end(), 0);
    for (const int y : {2, image.height() / 4}) {
        const std::vector<int> runs = darkToDarkRuns(image, y);
        const int total = std::accumulate(runs.begin(), runs.end(), 0);
        if (runs.size() != expected.size() || total % expectedModules != 0) {
            return false;
        }
        const int modulePixels = total / expectedModules;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (runs[i] != expected[i] * modulePixels) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool barcodeRendererPassesSelfTest(const BarcodeRenderer& renderer) {
    if (!renderer) {
        return false;
    }
    for (const bool enlarged : {false, true}) {
        const BarcodeResult result = renderer(Sample, 40, 10, enlarged);
        if (!result.ok() || !showsSample(result.picture)) {
            return false;
        }
    }
    return true;
}
