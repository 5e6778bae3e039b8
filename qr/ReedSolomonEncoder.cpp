#include "qr/ReedSolomonEncoder.h"

#include <algorithm>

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
    fastPath_ = n >= 1 && field_.isPowerOfTwo() && q > 2 &&
                std::all_of(generator_.begin(), generator_.begin() + n, [](int g) { return g != 0; });
    if (!fastPath_)
        return;
    for (int i = 0; i < n; ++i)
        generatorLog_[static_cast<std::size_t>(i)] =
            field_.log(generator_[static_cast<std::size_t>(i)] & (GaloisField::TableCapacity - 1));
    doubledExp_.resize(2 * GaloisField::TableCapacity);
    for (int i = 0; i < 2 * (q - 1); ++i)
        doubledExp_[static_cast<std::size_t>(i)] = field_.exp(i);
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
