// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/ReedSolomonEncoder.h"

#include <algorithm>
#include <cstring>

ReedSolomonEncoder::ReedSolomonEncoder() = default;

int ReedSolomonEncoder::generatorCoefficient(int j) const {
    return j >= 0 && j < MaxBlockLength ? generator_[static_cast<std::size_t>(j)] : 0;
}

// Prime fields have no tables to look up; their products are taken directly.
int ReedSolomonEncoder::fieldMultiply(int a, int b) const {
    return field_.isPowerOfTwo() ? field_.multiply(a, b) : field_.multiplyDirect(a, b);
}

void ReedSolomonEncoder::setField(const GaloisField& field) {
    field_ = field;
    prepareFastPath();
}

// The fast division needs a GF(2^m) field and a generator without zero coefficients (whose
// logarithms are then defined); anything else takes the general path.
void ReedSolomonEncoder::prepareFastPath() {
    const int q = field_.size();
    const int n = parityLength_;
    products_.clear();
    symbolsSinceSetUp_ = 0;
    fastPath_ = n >= 1 && field_.isPowerOfTwo() && q > 2 &&
                std::all_of(generator_.begin(), generator_.begin() + n, [](int g) { return g != 0; });
    if (!fastPath_)
        return;
    for (int i = 0; i < n; ++i)
        generatorLog_[static_cast<std::size_t>(i)] =
            field_.log(generator_[static_cast<std::size_t>(i)] & (GaloisField::TableCapacity - 1));
    // A GF(2^m) field's tables follow from its size, polynomial and element alone.
    const std::array<int, 3> fieldKey = {q, field_.modulus(), field_.primitiveElement()};
    if (doubledExp_.empty() || doubledExpField_ != fieldKey) {
        doubledExp_.resize(2 * GaloisField::TableCapacity);
        for (int i = 0; i < 2 * (q - 1); ++i)
            doubledExp_[static_cast<std::size_t>(i)] = field_.exp(i);
        doubledExpField_ = fieldKey;
    }
}

void ReedSolomonEncoder::buildProducts() const {
    const int q = field_.size();
    const int n = parityLength_;
    productStride_ = (n + 7) / 8 * 8;
    products_.assign(static_cast<std::size_t>(q) * static_cast<std::size_t>(productStride_), 0);
    for (int lead = 1; lead < q; ++lead) {
        const int leadLog = field_.log(lead);
        std::uint8_t* row =
            products_.data() + static_cast<std::size_t>(lead) * static_cast<std::size_t>(productStride_);
        for (int i = 0; i < n; ++i)
            row[i] = static_cast<std::uint8_t>(
                doubledExp_[static_cast<std::size_t>(leadLog + generatorLog_[static_cast<std::size_t>(i)])]);
    }
}

bool ReedSolomonEncoder::setUp(int k, int n, const GaloisField& field, std::optional<int> rootBase,
                               std::optional<int> firstRoot) {
    const int c = firstRoot.value_or(0);
    if (k < 1 || n < 1 || k > MaxBlockLength - n || c < 0)
        return false;
    if (field.size() < 2)
        return false;
    field_ = field;
    int beta = rootBase.value_or(0);
    if (beta == 0)
        beta = rootBase_;
    if (beta == 0)
        beta = field_.primitiveElement();
    if (beta == 0)
        return false;
    dataLength_ = k;
    parityLength_ = n;
    rootBase_ = beta;
    firstRoot_ = c;

    // e = -beta^c by square and multiply.
    int e = 1;
    int rest = c;
    if (rest & 1) {
        e = beta;
        rest ^= 1;
    }
    int bit = 1;
    int square = beta;
    while (rest != 0) {
        bit <<= 1;
        square = fieldMultiply(square, square);
        if (rest & bit) {
            e = fieldMultiply(e, square);
            rest ^= bit;
        }
    }
    e = field_.negate(e);

    std::fill(generator_.begin(), generator_.end(), 0);
    generator_[0] = e;
    generator_[1] = 1;
    for (int i = 2; i <= n; ++i) {
        e = fieldMultiply(e, beta);
        generator_[static_cast<std::size_t>(i)] = 1;
        for (int j = i - 1; j >= 1; --j)
            generator_[static_cast<std::size_t>(j)] =
                field_.add(generator_[static_cast<std::size_t>(j) - 1],
                           fieldMultiply(generator_[static_cast<std::size_t>(j)], e));
        generator_[0] = fieldMultiply(generator_[0], e);
    }

    prepareFastPath();
    return true;
}

void ReedSolomonEncoder::encode(std::span<std::int32_t> block) const {
    const int n = parityLength_;
    const int k = dataLength_;
    if (n < 1 || block.size() < static_cast<std::size_t>(n + k))
        return;
    if (!fastPath_) {
        encodeGeneric(block);
        return;
    }
    // The product table costs q x n products once; it pays off after about 2q message symbols.
    if (products_.empty() && field_.size() <= 256) {
        symbolsSinceSetUp_ += k;
        if (symbolsSinceSetUp_ >= 2 * field_.size())
            buildProducts();
    }
    if (!products_.empty()) {
        encodeBytes(block);
        return;
    }
    // In GF(2^m) subtraction and negation are XOR and identity, so the remainder is the parity.
    // Only the n + k entries the division touches are worked on.
    std::array<std::int32_t, MaxBlockLength> r;
    std::fill_n(r.begin(), n, 0);
    std::copy_n(block.begin() + n, k, r.begin() + n);
    const std::int32_t* logs = generatorLog_.data();
    const std::int32_t* exps = doubledExp_.data();
    for (int p = k - 1; p >= 0; --p) {
        const int lead = r[static_cast<std::size_t>(p + n)];
        if (lead == 0)
            continue;
        // Masked so that a symbol outside the field cannot read past the tables.
        const int leadLog = field_.log(lead & (GaloisField::TableCapacity - 1));
        std::int32_t* row = r.data() + p;
        for (int i = 0; i < n; ++i)
            row[i] ^= exps[leadLog + logs[i]];
    }
    std::copy_n(r.begin(), n, block.begin());
}

// Elements of a field of up to 256 fit a byte: the remainder is kept as bytes and each division
// step XORs one product row into it a machine word at a time. The rows are zero beyond n, so the
// word-wise XOR changes nothing past the n entries of the step.
void ReedSolomonEncoder::encodeBytes(std::span<std::int32_t> block) const {
    const int n = parityLength_;
    const int k = dataLength_;
    const int q = field_.size();
    std::array<std::uint8_t, MaxBlockLength + 32> r;
    std::fill_n(r.begin(), n, 0);
    // A step XORs whole words from its lowest entry, so it reaches at most 7 entries past n + k.
    std::fill_n(r.begin() + n + k, 8, 0);
    for (int i = 0; i < k; ++i)
        r[static_cast<std::size_t>(n + i)] =
            static_cast<std::uint8_t>(block[static_cast<std::size_t>(n + i)] & (q - 1));
    const auto stride = static_cast<std::size_t>(productStride_);
    for (int p = k - 1; p >= 0; --p) {
        const std::uint8_t* product = products_.data() + r[static_cast<std::size_t>(p + n)] * stride;
        std::uint8_t* row = r.data() + p;
        for (std::size_t w = 0; w < stride; w += 8) {
            std::uint64_t a = 0;
            std::uint64_t b = 0;
            std::memcpy(&a, row + w, 8);
            std::memcpy(&b, product + w, 8);
            a ^= b;
            std::memcpy(row + w, &a, 8);
        }
    }
    for (int i = 0; i < n; ++i)
        block[static_cast<std::size_t>(i)] = r[static_cast<std::size_t>(i)];
}

void ReedSolomonEncoder::encodeGeneric(std::span<std::int32_t> block) const {
    const int n = parityLength_;
    const int k = dataLength_;
    std::array<std::int32_t, MaxBlockLength> r;
    std::fill_n(r.begin(), n, 0);
    std::copy_n(block.begin() + n, k, r.begin() + n);
    for (int p = k - 1; p >= 0; --p) {
        const int lead = r[static_cast<std::size_t>(p + n)];
        for (int i = 0; i < n; ++i) {
            auto& term = r[static_cast<std::size_t>(p + i)];
            term = field_.subtract(term, fieldMultiply(lead, generator_[static_cast<std::size_t>(i)]));
        }
    }
    for (int i = 0; i < n; ++i)
        block[static_cast<std::size_t>(i)] = field_.negate(r[static_cast<std::size_t>(i)]);
}
