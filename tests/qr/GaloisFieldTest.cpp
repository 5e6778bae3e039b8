// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/GaloisField.h"

#include <gtest/gtest.h>

namespace {

// Checks GaloisField against values worked out by hand and against identities that must hold
// across a field. A field answers usefully only after setUp has accepted a size, with a polynomial
// and a primitive element where needed; qrField does this for the 256-element field of QR codes,
// and its result feeds several tests. The others cover refused settings, prime fields, the search
// for a primitive element, the largest size, copying and a field that was never set up.
GaloisField qrField() {
    GaloisField field;
    EXPECT_TRUE(field.setUp(256, 285, 2));
    return field;
}

TEST(GaloisField, qrFieldTablesHoldThePowersOfTwo) {
    const GaloisField field = qrField();
    EXPECT_EQ(field.size(), 256);
    EXPECT_EQ(field.modulus(), 285);
    EXPECT_EQ(field.primitiveElement(), 2);
    // Each power doubles the one before. After 128 comes 256, which is reduced by XOR with 285 to
    // 29, and then 58.
    const int powers[] = {1, 2, 4, 8, 16, 32, 64, 128, 29, 58};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(field.exp(i), powers[i]) << i;
    // The 255 non-zero elements form one cycle, so exponent 255 is back at exponent 0.
    EXPECT_EQ(field.exp(255), 1);
    EXPECT_EQ(field.log(2), 1);
    EXPECT_EQ(field.log(1), 0);
    // Every non-zero element has exactly one logarithm.
    for (int a = 1; a < 256; ++a)
        EXPECT_EQ(field.exp(field.log(a)), a) << a;
}

TEST(GaloisField, qrFieldOperations) {
    const GaloisField field = qrField();
    struct Case {
        const char* what;
        int actual;
        int expected;
    };
    // Addition is XOR here, so subtracting is the same as adding and 7 is its own negative. 3
    // times 7 is (x + 1)(x^2 + x + 1) = x^3 + 1 = 9, and 2 times 142 is 284, which XOR 285 makes
    // 1. Exponents wrap modulo 255, so exp(-1) equals exp(254). Dividing by 0 or inverting it
    // answers 0, and so do inverseDirect and divideDirect in this field.
    const Case cases[] = {
        {"multiply(3, 7)", field.multiply(3, 7), 9},
        {"multiply(2, 128)", field.multiply(2, 128), 29},
        {"inverse(2)", field.inverse(2), 142},
        {"inverse(1)", field.inverse(1), 1},
        {"inverse(0)", field.inverse(0), 0},
        {"multiply(0, 5)", field.multiply(0, 5), 0},
        {"divide(5, 0)", field.divide(5, 0), 0},
        {"divide(0, 5)", field.divide(0, 5), 0},
        {"divide(9, 7)", field.divide(9, 7), 3},
        {"exp(-1)", field.exp(-1), 142},
        {"exp(510)", field.exp(510), 1},
        {"exp(-255)", field.exp(-255), 1},
        {"add(5, 5)", field.add(5, 5), 0},
        {"subtract(6, 3)", field.subtract(6, 3), 5},
        {"negate(7)", field.negate(7), 7},
        {"multiplyDirect(83, 202)", field.multiplyDirect(83, 202), 143},
        {"multiply(83, 202)", field.multiply(83, 202), 143},
        {"inverseDirect(5)", field.inverseDirect(5), 0},
        {"divideDirect(5, 3)", field.divideDirect(5, 3), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(GaloisField, tableAndDirectProductsAgreeOnEveryPair) {
    const GaloisField field = qrField();
    for (int a = 0; a < 256; ++a) {
        // ASSERT stops at the first mismatch, which avoids up to 65536 messages from one broken
        // table.
        for (int b = 0; b < 256; ++b)
            ASSERT_EQ(field.multiply(a, b), field.multiplyDirect(a, b)) << a << " * " << b;
        // Zero has no inverse, so it is left out.
        if (a != 0) {
            ASSERT_EQ(field.multiply(a, field.inverse(a)), 1) << a;
        }
    }
}

TEST(GaloisField, refusedSetUpsLeaveTheFieldUnchanged) {
    GaloisField field = qrField();
    // Refused are sizes below 2, a size above 16384, and 16384 itself without a polynomial: as a
    // power of two it needs one, even when an element is given.
    EXPECT_FALSE(field.setUp(1));
    EXPECT_FALSE(field.setUp(0));
    EXPECT_FALSE(field.setUp(-5));
    EXPECT_FALSE(field.setUp(16385, 3));
    EXPECT_FALSE(field.setUp(16384));
    EXPECT_FALSE(field.setUp(16384, 0, 2));
    // Still the earlier field, with working tables: a refused call must not clear or half replace
    // them.
    EXPECT_EQ(field.size(), 256);
    EXPECT_EQ(field.modulus(), 285);
    EXPECT_EQ(field.multiply(3, 7), 9);
}

TEST(GaloisField, fieldOfTwo) {
    GaloisField field;
    EXPECT_TRUE(field.setUp(2, 123, 45)); // polynomial and element play no part
    EXPECT_EQ(field.size(), 2);
    // The modulus is 2, not the 123 that was passed in.
    EXPECT_EQ(field.modulus(), 2);
    EXPECT_EQ(field.primitiveElement(), 1);
    EXPECT_EQ(field.add(1, 1), 0);
    EXPECT_EQ(field.multiplyDirect(1, 1), 1);
    EXPECT_EQ(field.inverseDirect(1), 1);
    EXPECT_EQ(field.divideDirect(1, 1), 1);
    EXPECT_EQ(field.multiply(1, 1), 1);
}

TEST(GaloisField, primeFieldOfSeven) {
    GaloisField field;
    // A prime size needs no polynomial, because arithmetic is plain integer arithmetic modulo 7.
    EXPECT_TRUE(field.setUp(7));
    EXPECT_EQ(field.primitiveElement(), 3); // 2 is rejected: 2^3 = 1
    EXPECT_EQ(field.modulus(), 7);
    // 15 modulo 7 is 1, which makes 3 and 5 inverses of each other; the next two lines rely on
    // that.
    EXPECT_EQ(field.multiplyDirect(3, 5), 1);
    EXPECT_EQ(field.inverseDirect(3), 5);
    EXPECT_EQ(field.divideDirect(1, 3), 5);
    EXPECT_EQ(field.divideDirect(4, 2), 2);
    EXPECT_EQ(field.add(5, 4), 2);
    EXPECT_EQ(field.negate(2), 5);
    EXPECT_EQ(field.negate(0), 0);
    // 2 - 5 is -3, and the result must be brought back into 0 to 6, giving 4.
    EXPECT_EQ(field.subtract(2, 5), 4);
}

TEST(GaloisField, primitiveElementSearchFindsAGenerator) {
    struct Case {
        int q;
        int polynomial;
        int expected;
    };
    // GF(16) with x^4 + x + 1: x itself generates; GF(13): 2 generates; GF(17): 3 (2^8 = 1).
    const Case cases[] = {{16, 0x13, 2}, {13, 0, 2}, {17, 0, 3}, {8191, 0, 17}};
    for (const Case& c : cases) {
        GaloisField field;
        // No element is passed, so setUp has to find one itself.
        ASSERT_TRUE(field.setUp(c.q, c.polynomial)) << c.q;
        EXPECT_EQ(field.primitiveElement(), c.expected) << c.q;
    }
}

TEST(GaloisField, largestFieldBuildsCompleteTables) {
    GaloisField field;
    ASSERT_TRUE(field.setUp(16384, 0x402B)); // x^14 + x^5 + x^3 + x + 1
    const int alpha = field.primitiveElement();
    // A value of 0 would mean that no primitive element was found.
    ASSERT_NE(alpha, 0);
    // There are 16383 non-zero elements, so the powers return to 1 exactly here.
    EXPECT_EQ(field.exp(16383), 1);
    EXPECT_EQ(field.multiply(12345, field.inverse(12345)), 1);
    EXPECT_EQ(field.multiply(9999, 777), field.multiplyDirect(9999, 777));
}

TEST(GaloisField, copiesAreIndependentAndComplete) {
    GaloisField big;
    ASSERT_TRUE(big.setUp(1024, 0x409)); // x^10 + x^3 + 1
    GaloisField copy = qrField();
    copy = big; // assignment over a smaller field
    EXPECT_EQ(copy.size(), 1024);
    EXPECT_EQ(copy.multiply(1000, 999), big.multiply(1000, 999));
    copy = qrField(); // and back: nothing of the larger tables may survive
    // 1000 is not an element of the 256-element field, so a non-zero logarithm would be a leftover
    // from the 1024-element one.
    EXPECT_EQ(copy.log(1000), 0);
    EXPECT_EQ(copy.multiply(3, 7), 9);
    GaloisField second(big);
    // Rebuilds the source after the copy was made; second must keep its own size and tables.
    big.setUp(256, 285, 2);
    EXPECT_EQ(second.size(), 1024);
    EXPECT_EQ(second.multiply(1000, 999), second.multiplyDirect(1000, 999));
}

TEST(GaloisField, emptyFieldAnswersZero) {
    // Without setUp the size is 0 and these calls answer 0 instead of reading tables that do not
    // exist.
    const GaloisField field;
    EXPECT_EQ(field.size(), 0);
    EXPECT_EQ(field.inverse(1), 0);
    EXPECT_EQ(field.exp(5), 0);
    EXPECT_EQ(field.findPrimitiveElement(), 0);
}

} // namespace
