// SPDX-License-Identifier: GPL-3.0-or-later
#include "PriceTagBatch.h"

#include "app/HeadlessBatch.h"

#include <QFile>

#include <optional>

// Prepares the batch benchmarks' input: a CSV table of made-up products and the price-tag document
// opened to print it. Row 1 has article 6901234000007 and price 1.90; prices repeat after 100
// rows, articles don't.
QByteArray productTable(int rows) {
    QByteArray csv;
    for (int row = 1; row <= rows; ++row) {
        const QByteArray article = QByteArray::number(6901234000000LL + row * 7);
        csv += "\"商品 " + QByteArray::number(row) + "\",¥ " + QByteArray::number(row % 100) +
               ".90,https://pinvaro.example/p/" + article + ',' + article + "\r\n";
    }
    return csv;
}

// The work folder must outlive the use of batch.table, which is only a path into it.
bool preparePriceTagBatch(benchmark::State& state, const QTemporaryDir& work, int rows,
                          PriceTagBatch& batch) {
    batch.table = work.filePath(QStringLiteral("products.csv"));
    QFile file(batch.table);
    if (!file.open(QIODevice::WriteOnly) || file.write(productTable(rows)) < 0) {
        state.SkipWithError("cannot write the table");
        return false;
    }
    file.close();
    const std::optional<std::vector<std::int32_t>> elements =
        openBatchDocument(QStringLiteral(PINVARO_EXAMPLES "/price-tag.hdat"), batch.session);
    if (!elements) {
        state.SkipWithError("the price-tag example does not open");
        return false;
    }
    batch.elements = *elements;
    // Needs the session and elements filled in above, so it comes last.
    batch.kinds = batchColumnKinds(batch.session, batch.elements);
    return true;
}
