// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/GaloisField.h"

#include <algorithm>

// Does arithmetic in a field of q elements by two routes. For q = 2^m, setUp fills a logarithm and
// an antilogarithm table, and inverse, exp and the header's multiply and divide look results up
// there. For a prime q only a few table entries are written, so callers work through the Direct
// operations, which need just the size and, for 2^m, the modulus. setUp itself relies on
// multiplyDirect, both to search for a primitive element and to build the tables.
GaloisField::GaloisField() = default;

GaloisField::GaloisField(const GaloisField& other)
    : size_(other.size_), modulus_(other.modulus_), primitiveElement_(other.primitiveElement_),
      writtenEntries_(other.writtenEntries_) {
    // Entries from writtenEntries_ on were already zeroed by the member initialisers, so the
    // copied part completes both tables.
    std::copy_n(other.logTable_.begin(), writtenEntries_, logTable_.begin());
    std::copy_n(other.expTable_.begin(), writtenEntries_, expTable_.begin());
}

// The Reed-Solomon encoder takes a copy of the field for every symbol; moving only the written part
// of the tables keeps that copy as cheap as the field is small, with the same result as a full copy.
GaloisField& GaloisField::operator=(const GaloisField& other) {
    if (this == &other)
        return *this;
    std::copy_n(other.logTable_.begin(), other.writtenEntries_, logTable_.begin());
    std::copy_n(other.expTable_.begin(), other.writtenEntries_, expTable_.begin());
    // Going from a larger field to a smaller one leaves old entries behind: with 256 written here
    // and 16 in other, 16 to 255 are cleared. This must happen before writtenEntries_ is
    // overwritten.
    if (writtenEntries_ > other.writtenEntries_) {
        std::fill(logTable_.begin() + other.writtenEntries_, logTable_.begin() + writtenEntries_, 0);
        std::fill(expTable_.begin() + other.writtenEntries_, expTable_.begin() + writtenEntries_, 0);
    }
    size_ = other.size_;
    modulus_ = other.modulus_;
    primitiveElement_ = other.primitiveElement_;
    writtenEntries_ = other.writtenEntries_;
    return *this;
}

// The mark only grows, even when a smaller field is set up later, because entries of the earlier
// field may remain above it.
void GaloisField::markWritten(int index) {
    writtenEntries_ = std::max(writtenEntries_, index + 1);
}

bool GaloisField::setUp(int q, std::optional<int> polynomial, std::optional<int> element) {
    if (q < 2 || q > TableCapacity)
        return false;
    // Zero stands for "not given" from here on, for the polynomial and the element alike.
    const int poly = polynomial.value_or(0);
    int alpha = element.value_or(0);
    if (q == 2) {
        size_ = 2;
        modulus_ = 2;
        primitiveElement_ = 1;
        logTable_[0] = logTable_[1] = 0;
        expTable_[0] = expTable_[1] = 1;
        markWritten(1);
        return true;
    }
    const bool powerOfTwo = (q & (q - 1)) == 0;
    if (powerOfTwo && poly == 0)
        return false;
    size_ = q;
    modulus_ = powerOfTwo ? poly : q; // stored first: the search below multiplies
    if (alpha == 0)
        alpha = findPrimitiveElement();
    primitiveElement_ = alpha;
    // The element is a caller's value; a wrong one gives a meaningless field but never a write
    // outside the tables.
    const int alphaIndex = alpha >= 0 && alpha < TableCapacity ? alpha : 0;
    logTable_[0] = 0;
    logTable_[1] = 0;
    logTable_[alphaIndex] = 1;
    expTable_[0] = 1;
    // Entry q - 1 repeats the power 0, so that inverse(1), which looks up q - 1 - 0, finds 1.
    expTable_[q - 1] = 1;
    expTable_[1] = static_cast<std::int16_t>(alpha);
    markWritten(std::max(q - 1, alphaIndex));
    if (!powerOfTwo)
        return true;
    int e = alpha;
    // Each step multiplies by alpha once more, filling both tables together. With q = 8,
    // polynomial 11 and alpha 2, the powers 2 to 6 are 4, 3, 6, 7, 5.
    for (int i = 2; i <= q - 2; ++i) {
        e = multiplyDirect(e, alpha);
        // The mask keeps the index inside the table even when a wrong element leads to a value
        // beyond the field.
        const int index = e & (TableCapacity - 1);
        logTable_[index] = static_cast<std::int16_t>(i);
        markWritten(index);
        expTable_[i] = static_cast<std::int16_t>(e);
    }
    return true;
}

int GaloisField::multiplyDirect(int a, int b) const {
    if (a == 0 || b == 0)
        return 0;
    if (size_ == 2)
        return 1;
    if (!isPowerOfTwo())
        return static_cast<int>(static_cast<std::int64_t>(a) * b % size_);
    // Shift and add: the multiplier bit and the multiplicand advance together, reducing the
    // multiplicand by the modulus whenever it reaches degree m.
    auto x = static_cast<std::uint32_t>(a);
    auto y = static_cast<std::uint32_t>(b);
    const auto q = static_cast<std::uint32_t>(size_);
    const auto reduction = static_cast<std::uint32_t>(modulus_);
    std::uint32_t result = 0;
    std::uint32_t bit = 1;
    while (bit != 0) {
        // Clearing each used bit of y lets the loop stop as soon as no multiplier bits are left.
        if ((y & bit) != 0) {
            y ^= bit;
            result ^= x;
        }
        if (y == 0)
            break;
        bit <<= 1;
        x <<= 1;
        // For 2^m, q is itself the bit of degree m. With q = 8 and modulus 11, x = 4 shifts to 8
        // and is reduced to (8 ^ 11) & 7 = 3.
        if ((x & q) != 0)
            x = (x ^ reduction) & (q - 1);
    }
    return static_cast<int>(result);
}

int GaloisField::inverse(int a) const {
    if (a == 0 || size_ < 2)
        return 0;
    // The logarithms of an element and its inverse add up to q - 1. With q = 8 and polynomial 11,
    // 3 has logarithm 3, so its inverse is entry 4, which is 6.
    return expTable_[size_ - 1 - logTable_[a]];
}

std::int64_t GaloisField::euclidCoefficient(int b) const {
    std::int64_t r0 = size_, r1 = b, s0 = 0, s1 = 1;
    // Throughout, s0 * b equals r0 modulo q, and s1 * b equals r1. For a prime q and b from 1 to q
    // - 1, r0 ends as 1, making s0 the inverse of b. With q = 7 and b = 3 the result is -2, which
    // inverseDirect turns into 5.
    while (r1 != 0) {
        const std::int64_t t = r0 / r1;
        const std::int64_t r = r0 - t * r1;
        r0 = r1;
        r1 = r;
        const std::int64_t s = s0 - t * s1;
        s0 = s1;
        s1 = s;
    }
    return s0;
}

int GaloisField::inverseDirect(int a) const {
    if (a == 0)
        return 0;
    if (size_ == 2)
        return 1;
    if (isPowerOfTwo())
        return 0;
    std::int64_t r = euclidCoefficient(a) % size_;
    if (r < 0)
        r += size_;
    return static_cast<int>(r);
}

int GaloisField::divideDirect(int a, int b) const {
    if (a == 0 || b == 0)
        return 0;
    if (size_ == 2)
        return 1;
    if (isPowerOfTwo())
        return 0;
    std::int64_t r = a * euclidCoefficient(b) % size_;
    if (r < 0)
        r += size_;
    return static_cast<int>(r);
}

int GaloisField::exp(int n) const {
    if (size_ < 2)
        return expTable_[0];
    const int order = size_ - 1;
    // The remainder takes the sign of n, so negative exponents are wrapped up: with q = 8, exp(-1)
    // reads entry 6.
    int r = n % order;
    if (r < 0)
        r += order;
    return expTable_[r];
}

int GaloisField::findPrimitiveElement() const {
    if (size_ < 3)
        return 0;
    const int order = size_ - 1;
    // The exponents (q - 1) / p for every distinct prime p of q - 1: a generator is the element
    // for which none of these powers is 1.
    std::array<int, 8> exponents{};
    int exponentCount = 0;
    int n = order;
    if (n % 2 == 0) {
        exponents[exponentCount++] = order / 2;
        while (n % 2 == 0)
            n /= 2;
    }
    // The bound lies just above the square root and is taken anew as n shrinks. What is left of n
    // above 1 has no smaller factor and is therefore the last prime.
    auto bound = [](int value) {
        int root = 0;
        while ((root + 1) * (root + 1) <= value)
            ++root;
        return root + 2;
    };
    for (int j = 3; j <= bound(n); j += 2) {
        if (n % j == 0) {
            while (n % j == 0)
                n /= j;
            exponents[exponentCount++] = order / j;
        }
    }
    if (n > 1)
        exponents[exponentCount++] = order / n;

    // Takes the smallest element that passes. With q = 7 the exponents are 3 and 2: 2 fails
    // because 2^3 is 1, while 3 gives 6 and 2 and is returned.
    for (int g = 2; g <= order; ++g) {
        // Fourteen repeated squares suffice because q - 1 is below 2^14; each power is then the
        // product of the squares at the set bits of its exponent.
        std::array<int, 14> squares{};
        squares[0] = g;
        for (int k = 1; k < 14; ++k)
            squares[k] = multiplyDirect(squares[k - 1], squares[k - 1]);
        bool rejected = false;
        for (int i = 0; i < exponentCount && !rejected; ++i) {
            int x = 1;
            const int e = exponents[i];
            for (int k = 0; k < 14 && (e >> k) != 0; ++k) {
                if ((e >> k) & 1)
                    x = multiplyDirect(x, squares[k]);
            }
            rejected = x == 1;
        }
        if (!rejected)
            return g;
    }
    return 0;
}
