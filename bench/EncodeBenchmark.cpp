// SPDX-License-Identifier: GPL-3.0-or-later
// Pinvaro's QR encoder against two independent encoders, each turning the same bytes into a module
// grid at the same level and version with mask pattern 0, and Pinvaro's text-to-PNG path.
//
// Pinvaro chooses the version itself (its segmentation included); the peers are given that version
// and build their own segments for the data. Run a Release build and compare the times per case.
#include "Benchmarks.h"
#include "qr/QrGenerator.h"

#include <benchmark/benchmark.h>
#include <qrcodegen.hpp>
#include <qrencode.h>

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

// Exported by libqrencode but left out of its public header: encoding with a forced mask pattern.
extern "C" QRcode* QRcode_encodeMask(QRinput* input, int mask);

namespace {

// Times QR encoding of four fixed payloads by three encoders, and Pinvaro's path from text to PNG.
// For each payload, registration first encodes once, untimed, to learn Pinvaro's version, and
// hands it to the two peers so that all three build symbols of one size. A payload that cannot be
// encoded marks its benchmark as skipped with an error instead of ending the run.
enum class DataKind { Bytes, Digits };

struct BenchCase {
    std::string name;
    QByteArray data;
    int level; // 1 L, 2 M
    // Read only for the peers, to pick numeric or byte segments; Pinvaro's encoder is not told.
    DataKind kind;
};

// The cut falls right after "see", which leaves exactly 100 bytes.
QByteArray mixedText100() {
    QByteArray text = "Pinvaro label 57 x 30 mm, batch #42: ship to Hangzhou warehouse, shelf B-7. "
                      "Thanks for ordering, see you soon!";
    return text.left(100);
}

// The i / 10 term shifts each block of ten by one, so blocks don't simply repeat: 0741852963 is
// followed by 1852963074.
QByteArray digits(int count) {
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text.append(static_cast<char>('0' + (i * 7 + i / 10) % 10));
    return text;
}

// Lower-case letters are outside QR's alphanumeric set, so they need byte mode. The i / 26 term
// keeps the rows of 26 from repeating: the first starts with 'a', the second with 'b'.
QByteArray lowerCaseBytes(int count) {
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text.append(static_cast<char>('a' + (i * 11 + i / 26) % 26));
    return text;
}

// The last case is the largest: 2953 bytes is just what version 40 holds at level L in byte mode,
// so one byte more would not fit.
std::vector<BenchCase> benchCases() {
    return {
        {"url", "https://pinvaro.example/", 2, DataKind::Bytes},
        {"text100", mixedText100(), 2, DataKind::Bytes},
        {"digits1000", digits(1000), 2, DataKind::Digits},
        {"v40L", lowerCaseBytes(2953), 1, DataKind::Bytes},
    };
}

// The pointer borrows the array's storage and is valid only while the array lives unchanged.
const std::uint8_t* bytesOf(const QByteArray& data) {
    return reinterpret_cast<const std::uint8_t*>(data.constData());
}

// The version Pinvaro chooses: the symbol side is 4 x version + 17 modules.
int pinvaroVersion(const BenchCase& c) {
    QrEncoder encoder;
    // Keep these arguments equal to those in encodeWithPinvaro, or the peers would be held to a
    // version other than the timed one.
    const std::optional<SymbolBitmap> symbol =
        encoder.encodeSymbol(bytesOf(c.data), static_cast<int>(c.data.size()), {}, c.level, 0, {}, {}, 0, 0,
                             0, 0, KanjiSegments::Excluded);
    // A side of 177 modules gives (177 - 17) / 4 = 40. Zero, which is no QR version, stands for
    // data that did not fit.
    return symbol ? (symbol->width - 17) / 4 : 0;
}

// One encoder serves all iterations, so its construction is not timed.
void encodeWithPinvaro(benchmark::State& state, const BenchCase& c) {
    QrEncoder encoder;
    const int length = static_cast<int>(c.data.size());
    for (auto _ : state) {
        std::optional<SymbolBitmap> symbol = encoder.encodeSymbol(bytesOf(c.data), length, {}, c.level, 0, {},
                                                                  {}, 0, 0, 0, 0, KanjiSegments::Excluded);
        if (!symbol) {
            state.SkipWithError("the data do not fit");
            return;
        }
        benchmark::DoNotOptimize(symbol->pixels.data());
    }
}

qrcodegen::QrCode::Ecc qrcodegenLevel(int level) {
    return level == 1 ? qrcodegen::QrCode::Ecc::LOW : qrcodegen::QrCode::Ecc::MEDIUM;
}

// The copies of the data are made before the loop, but the segments inside it, since building them
// is part of encoding.
void encodeWithQrcodegen(benchmark::State& state, const BenchCase& c, int version) {
    const std::string text = c.data.toStdString();
    const std::vector<std::uint8_t> bytes(c.data.begin(), c.data.end());
    try {
        for (auto _ : state) {
            const std::vector<qrcodegen::QrSegment> segments =
                c.kind == DataKind::Digits ? qrcodegen::QrSegment::makeSegments(text.c_str())
                                           : std::vector{qrcodegen::QrSegment::makeBytes(bytes)};
            // The version is both minimum and maximum, which pins it, and the final false stops
            // the library from raising the error correction level when there is room to spare.
            const qrcodegen::QrCode code = qrcodegen::QrCode::encodeSegments(
                segments, qrcodegenLevel(c.level), version, version, 0, false);
            benchmark::DoNotOptimize(code.getModule(0, 0));
        }
    } catch (const std::exception& error) {
        // The library reports data too long for the version by throwing, which lands here.
        state.SkipWithError(error.what());
    }
}

void encodeWithQrencode(benchmark::State& state, const BenchCase& c, int version) {
    const QRecLevel level = c.level == 1 ? QR_ECLEVEL_L : QR_ECLEVEL_M;
    const QRencodeMode mode = c.kind == DataKind::Digits ? QR_MODE_NUM : QR_MODE_8;
    for (auto _ : state) {
        QRinput* input = QRinput_new2(version, level);
        if (input == nullptr ||
            QRinput_append(input, mode, static_cast<int>(c.data.size()), bytesOf(c.data)) != 0) {
            // Also reached with a null input, which QRinput_free accepts.
            QRinput_free(input);
            state.SkipWithError("libqrencode refused the input");
            return;
        }
        QRcode* code = QRcode_encodeMask(input, 0);
        QRinput_free(input);
        // A symbol of another version would be a different amount of work, so its time would not
        // compare.
        if (code == nullptr || code->version != version) {
            QRcode_free(code);
            state.SkipWithError("libqrencode made no symbol of the version");
            return;
        }
        benchmark::DoNotOptimize(code->data);
        QRcode_free(code);
    }
}

// Times encoding and PNG rendering together; the conversion to QString stays outside the loop.
void renderWithPinvaro(benchmark::State& state, const BenchCase& c) {
    QrGenerator generator;
    const QString text = QString::fromUtf8(c.data);
    for (auto _ : state) {
        if (!generator.encodeText(text, 0, 0, static_cast<std::int16_t>(c.level))) {
            state.SkipWithError("the data do not fit");
            return;
        }
        const QByteArray png = generator.renderPicture(200, static_cast<std::int16_t>(PictureFormat::Png));
        benchmark::DoNotOptimize(png.constData());
    }
}

} // namespace

void registerEncodeBenchmarks() {
    for (const BenchCase& c : benchCases()) {
        const int version = pinvaroVersion(c);
        // The case is captured by value because the vector from benchCases() is gone by the time
        // the benchmarks run.
        benchmark::RegisterBenchmark(("BM_Encode/pinvaro/" + c.name).c_str(),
                                     [c](benchmark::State& state) { encodeWithPinvaro(state, c); });
        benchmark::RegisterBenchmark(
            ("BM_Encode/qrcodegen/" + c.name).c_str(),
            [c, version](benchmark::State& state) { encodeWithQrcodegen(state, c, version); });
        benchmark::RegisterBenchmark(
            ("BM_Encode/qrencode/" + c.name).c_str(),
            [c, version](benchmark::State& state) { encodeWithQrencode(state, c, version); });
    }
    for (const BenchCase& c : benchCases())
        benchmark::RegisterBenchmark(("BM_Render/pinvaro/" + c.name).c_str(),
                                     [c](benchmark::State& state) { renderWithPinvaro(state, c); });
}
