// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/LabelSession.h"
#include "printing/BatchRun.h"
#include "printing/TableRows.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

// A run that asks nothing: every label goes out at once, without a designed first one.
class NoQuestions : public BatchControls {
public:
    bool printFirst() const override { return false; }
    bool autoPrint() const override { return true; }
    int printDelaySeconds() const override { return 0; }
    double blankGapMm() const override { return 0; }
};

// Products with numbers of thirteen digits, each line different, so that every QR code and barcode is
// made anew: a name, a price, a product page for the QR code and an article number for the barcode.
QByteArray productTable(int rows);

// The price-tag example opened for a batch run over a table of rows products written into a folder.
struct PriceTagBatch {
    QString table;
    LabelSession session;
    std::vector<std::int32_t> elements;
    std::vector<TableColumnKind> kinds;
};

// Writes the table into work and opens the example into batch; false with the benchmark skipped, and
// why, when either cannot be done.
bool preparePriceTagBatch(benchmark::State& state, const QTemporaryDir& work, int rows, PriceTagBatch& batch);
