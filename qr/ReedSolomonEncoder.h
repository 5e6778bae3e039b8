// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qr/GaloisField.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Parity of systematic Reed-Solomon blocks. The generator polynomial is built once per set-up and
// then divides any number of message blocks. A block travels in one array indexed by the power of
// x: entries 0 .. parityLength - 1 carry the parity, entries parityLength .. parityLength +
// dataLength - 1 the message, its first symbol at the highest index.
class ReedSolomonEncoder {
public:
    static constexpr int MaxBlockLength = 1024;

    ReedSolomonEncoder();

    GaloisField field() const { return field_; }
    void setField(const GaloisField& field);
    int rootBase() const { return rootBase_; }
    void setRootBase(int rootBase) { rootBase_ = rootBase; }
    int dataLength() const { return dataLength_; }
    int parityLength() const { return parityLength_; }
    int firstRoot() const { return firstRoot_; }
    // 0 for j outside 0..1023.
    int generatorCoefficient(int j) const;

    // g(x) = (x - b^c)(x - b^(c+1)) ... (x - b^(c+n-1)) with b the root base (the stored one, or the
    // field's primitive element, when absent or 0) and c the first root. False, and nothing changes,
    // for k < 1, n < 1, k + n > 1024, c < 0 or a field that was never set up; false after storing
    // the field when no root base is known.
    bool setUp(int k, int n, const GaloisField& field, std::optional<int> rootBase = {},
               std::optional<int> firstRoot = {});

    // Replaces the parity entries of one block. A block shorter than n + k entries is left alone.
    void encode(std::span<std::int32_t> block) const;

private:
    int fieldMultiply(int a, int b) const;
    void prepareFastPath();
    void encodeGeneric(std::span<std::int32_t> block) const;
    void encodeBytes(std::span<std::int32_t> block) const;
    void buildProducts() const;

    GaloisField field_;
    int dataLength_ = 0;
    int parityLength_ = 0;
    int rootBase_ = 0;
    int firstRoot_ = 0;
    std::array<std::int32_t, MaxBlockLength> generator_{};
    // Logarithms of the generator's coefficients and a doubled antilogarithm table, so the division
    // of a block costs one addition and one table read per term in a GF(2^m) field.
    bool fastPath_ = false;
    std::array<std::int32_t, MaxBlockLength> generatorLog_{};
    std::vector<std::int32_t> doubledExp_;
    std::array<int, 3> doubledExpField_{}; // size, modulus and primitive element doubledExp_ was built for
    // For long blocks in fields of up to 256 elements: every product lead x generator[i], row by
    // lead, so that a division step is one contiguous XOR of n entries.
    // Built once the set-up has divided about 2q message symbols, when it starts to pay off.
    mutable std::vector<std::uint8_t> products_;
    mutable int productStride_ = 0; // parityLength rounded up to whole 64-bit words
    mutable std::int64_t symbolsSinceSetUp_ = 0;
};
