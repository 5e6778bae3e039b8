// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>

// Arithmetic in a finite field of q elements, 2 <= q <= 16384. Fields of size 2^m use a logarithm
// and an antilogarithm table built at set-up; any other size is taken as the prime field GF(q) and
// computed modulo q directly (the *Direct operations). Elements are 0 .. q - 1; passing anything
// else is the caller's fault.
class GaloisField {
public:
    static constexpr int TableCapacity = 16384;

    GaloisField();
    GaloisField(const GaloisField& other);
    GaloisField& operator=(const GaloisField& other);
    ~GaloisField() = default;

    int size() const { return size_; }
    int modulus() const { return modulus_; }
    int primitiveElement() const { return primitiveElement_; }
    int findPrimitiveElement() const;

    // False, and nothing changes, for q outside 2..16384 or a power-of-two q without a polynomial.
    bool setUp(int q, std::optional<int> polynomial = {}, std::optional<int> element = {});

    bool isPowerOfTwo() const { return (size_ & (size_ - 1)) == 0; }

    int add(int a, int b) const {
        if (isPowerOfTwo())
            return a ^ b;
        const int s = a + b;
        return s < size_ ? s : s - size_;
    }
    int negate(int a) const { return isPowerOfTwo() || a == 0 ? a : size_ - a; }
    int subtract(int a, int b) const {
        if (isPowerOfTwo())
            return a ^ b;
        const int d = a - b;
        return d >= 0 ? d : d + size_;
    }
    int multiply(int a, int b) const {
        if (a == 0 || b == 0)
            return 0;
        int s = logTable_[a] + logTable_[b];
        if (s >= size_ - 1)
            s -= size_ - 1;
        return expTable_[s];
    }
    int multiplyDirect(int a, int b) const;
    int inverse(int a) const;
    int inverseDirect(int a) const;
    int divide(int a, int b) const {
        if (a == 0 || b == 0)
            return 0;
        int d = logTable_[a] - logTable_[b];
        if (d < 0)
            d += size_ - 1;
        return expTable_[d];
    }
    int divideDirect(int a, int b) const;
    int log(int a) const { return logTable_[a]; }
    int exp(int n) const;

private:
    // Extended Euclid on (q, b): the Bezout coefficient of b, not yet reduced modulo q.
    std::int64_t euclidCoefficient(int b) const;
    void markWritten(int index);

    int size_ = 0;
    int modulus_ = 0;
    int primitiveElement_ = 0;
    // One past the highest table index any set-up has written; everything above it is still zero,
    // so a copy only needs to move this much of the tables.
    int writtenEntries_ = 0;
    std::array<std::int16_t, TableCapacity> logTable_{};
    std::array<std::int16_t, TableCapacity> expTable_{};
};
