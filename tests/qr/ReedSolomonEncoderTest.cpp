// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/ReedSolomonEncoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

GaloisField qrField() {
    GaloisField field;
    field.setUp(256, 285, 2);
    return field;
}

// The generator's coefficients as powers of the primitive element, x^0 first.
std::vector<int> generatorExponents(const ReedSolomonEncoder& rs) {
    const GaloisField field = rs.field();
    std::vector<int> exponents;
    for (int j = 0; j <= rs.parityLength(); ++j)
        exponents.push_back(field.log(rs.generatorCoefficient(j)));
    return exponents;
}

TEST(ReedSolomonEncoder, qrGeneratorPolynomials) {
    ReedSolomonEncoder rs;
    ASSERT_TRUE(rs.setUp(16, 10, qrField()));
    EXPECT_EQ(rs.rootBase(), 2);
    EXPECT_EQ(rs.firstRoot(), 0);
    EXPECT_EQ(rs.dataLength(), 16);
    EXPECT_EQ(generatorExponents(rs), (std::vector<int>{45, 32, 94, 64, 70, 118, 61, 46, 67, 251, 0}));
    EXPECT_EQ(rs.generatorCoefficient(11), 0);

    ASSERT_TRUE(rs.setUp(19, 7, qrField()));
    EXPECT_EQ(generatorExponents(rs), (std::vector<int>{21, 102, 238, 149, 146, 229, 87, 0}));
}

TEST(ReedSolomonEncoder, helloWorldParity) {
    ReedSolomonEncoder rs;
    ASSERT_TRUE(rs.setUp(16, 10, qrField()));
    const int message[] = {32, 91, 11, 120, 209, 114, 220, 77, 67, 64, 236, 17, 236, 17, 236, 17};
    std::vector<std::int32_t> block(26, 0);
    for (int j = 0; j < 16; ++j)
        block[static_cast<std::size_t>(25 - j)] = message[j];
    rs.encode(block);
    const std::vector<std::int32_t> parity(block.rbegin() + 16, block.rend());
    EXPECT_EQ(parity, (std::vector<std::int32_t>{196, 35, 39, 119, 235, 215, 231, 226, 93, 23}));
    for (int j = 0; j < 16; ++j)
        EXPECT_EQ(block[static_cast<std::size_t>(25 - j)], message[j]); // the message is left alone
}

TEST(ReedSolomonEncoder, blocksBecomeMultiplesOfTheGenerator) {
    const GaloisField field = qrField();
    // A QR block shape and a long block with long parity; each shape is encoded often enough for the
    // encoder to switch to its product table part way.
    const struct {
        int dataLength;
        int parityLength;
    } shapes[] = {{40, 22}, {800, 200}};
    for (const auto& shape : shapes) {
        const int k = shape.dataLength;
        const int n = shape.parityLength;
        ReedSolomonEncoder rs;
        ASSERT_TRUE(rs.setUp(k, n, field));
        for (int round = 0; round < 40; ++round) {
            std::vector<std::int32_t> block(static_cast<std::size_t>(n + k));
            for (int i = n; i < n + k; ++i)
                block[static_cast<std::size_t>(i)] = (i * 37 + 11 + round) % 256;
            rs.encode(block);
            // A codeword polynomial vanishes at every root 2^0 .. 2^(n-1).
            for (int root = 0; root < n; ++root) {
                int value = 0;
                const int x = field.exp(root);
                for (int i = n + k - 1; i >= 0; --i)
                    value = field.add(field.multiply(value, x), block[static_cast<std::size_t>(i)]);
                ASSERT_EQ(value, 0) << n << " parity, round " << round << ", root " << root;
            }
        }
    }
}

TEST(ReedSolomonEncoder, zeroMessageGivesZeroParity) {
    ReedSolomonEncoder rs;
    ASSERT_TRUE(rs.setUp(5, 4, qrField()));
    std::vector<std::int32_t> block(9, 77);
    for (int i = 4; i < 9; ++i)
        block[static_cast<std::size_t>(i)] = 0;
    rs.encode(block);
    EXPECT_EQ(block, std::vector<std::int32_t>(9, 0));
}

TEST(ReedSolomonEncoder, refusedSetUpsKeepThePreviousGenerator) {
    ReedSolomonEncoder rs;
    const GaloisField field = qrField();
    ASSERT_TRUE(rs.setUp(16, 10, field));
    const std::vector<int> before = generatorExponents(rs);
    struct Case {
        int k;
        int n;
        int firstRoot;
    };
    for (const Case& c :
         {Case{0, 10, 0}, Case{16, 0, 0}, Case{1000, 25, 0}, Case{16, 10, -1}, Case{-1, 5, 0}}) {
        EXPECT_FALSE(rs.setUp(c.k, c.n, field, {}, c.firstRoot)) << c.k << " " << c.n << " " << c.firstRoot;
        EXPECT_EQ(rs.dataLength(), 16);
        EXPECT_EQ(generatorExponents(rs), before);
    }
    EXPECT_FALSE(rs.setUp(16, 10, GaloisField())); // a field never set up
    EXPECT_EQ(generatorExponents(rs), before);
    EXPECT_TRUE(rs.setUp(1000, 24, field)); // k + n = 1024 is the largest block
    EXPECT_EQ(rs.generatorCoefficient(24), 1);
}

TEST(ReedSolomonEncoder, shortBlockGetsTheParityOfTheShorterMessage) {
    const GaloisField field = qrField();
    ReedSolomonEncoder longSetUp;
    ReedSolomonEncoder shortSetUp;
    ASSERT_TRUE(longSetUp.setUp(16, 18, field));
    ASSERT_TRUE(shortSetUp.setUp(15, 18, field));
    std::vector<std::int32_t> padded(34, 0);
    std::vector<std::int32_t> exact(33, 0);
    for (int j = 0; j < 15; ++j) {
        padded[static_cast<std::size_t>(32 - j)] = 200 - j;
        exact[static_cast<std::size_t>(32 - j)] = 200 - j;
    }
    longSetUp.encode(padded);
    shortSetUp.encode(exact);
    EXPECT_TRUE(std::equal(exact.begin(), exact.begin() + 18, padded.begin()));
}

TEST(ReedSolomonEncoder, rootBaseAndFirstRootShapeTheGenerator) {
    const GaloisField field = qrField();
    ReedSolomonEncoder rs;
    ASSERT_TRUE(rs.setUp(10, 2, field, 3, 5)); // (x - 3^5)(x - 3^6)
    const int r5 = field.multiply(field.multiply(field.multiply(3, 3), field.multiply(3, 3)), 3);
    const int r6 = field.multiply(r5, 3);
    EXPECT_EQ(rs.generatorCoefficient(0), field.multiply(r5, r6));
    EXPECT_EQ(rs.generatorCoefficient(1), field.add(r5, r6));
    EXPECT_EQ(rs.generatorCoefficient(2), 1);
    ASSERT_TRUE(rs.setUp(10, 1, field)); // the root base is remembered
    EXPECT_EQ(rs.rootBase(), 3);
    EXPECT_EQ(rs.generatorCoefficient(0), 1); // x - 3^0
}

TEST(ReedSolomonEncoder, primeFieldParity) {
    GaloisField field;
    ASSERT_TRUE(field.setUp(7)); // primitive element 3
    ReedSolomonEncoder rs;
    ASSERT_TRUE(rs.setUp(3, 2, field));
    std::vector<std::int32_t> block = {0, 0, 4, 1, 6};
    rs.encode(block);
    for (int root = 0; root < 2; ++root) {
        const int x = root == 0 ? 1 : 3;
        int value = 0;
        for (int i = 4; i >= 0; --i)
            value = field.add(field.multiplyDirect(value, x), block[static_cast<std::size_t>(i)]);
        EXPECT_EQ(value, 0) << root;
    }
}

TEST(ReedSolomonEncoder, encodingUsesTheFieldSetLast) {
    ReedSolomonEncoder rs;
    ASSERT_TRUE(rs.setUp(6, 4, qrField()));
    GaloisField other;
    ASSERT_TRUE(other.setUp(256, 0x12D, 2)); // another primitive polynomial of degree 8
    rs.setField(other);
    EXPECT_EQ(rs.field().modulus(), 0x12D);
    std::vector<std::int32_t> block = {0, 0, 0, 0, 11, 22, 33, 44, 55, 66};
    std::vector<std::int32_t> r = block;
    for (int p = 5; p >= 0; --p) {
        const int lead = r[static_cast<std::size_t>(p + 4)];
        for (int i = 0; i < 4; ++i)
            r[static_cast<std::size_t>(p + i)] ^= other.multiply(lead, rs.generatorCoefficient(i));
    }
    rs.encode(block);
    EXPECT_TRUE(std::equal(block.begin(), block.begin() + 4, r.begin()));
}

TEST(ReedSolomonEncoder, shortArrayIsLeftAlone) {
    ReedSolomonEncoder rs;
    ASSERT_TRUE(rs.setUp(16, 10, qrField()));
    std::vector<std::int32_t> block(25, 9);
    rs.encode(block);
    EXPECT_EQ(block, std::vector<std::int32_t>(25, 9));
}

TEST(ReedSolomonEncoder, copiesCarryTheirOwnGenerator) {
    ReedSolomonEncoder rs;
    ASSERT_TRUE(rs.setUp(16, 10, qrField()));
    const ReedSolomonEncoder copy = rs;
    ASSERT_TRUE(rs.setUp(19, 7, qrField()));
    EXPECT_EQ(generatorExponents(copy), (std::vector<int>{45, 32, 94, 64, 70, 118, 61, 46, 67, 251, 0}));
    EXPECT_EQ(copy.field().size(), 256);
}

} // namespace
