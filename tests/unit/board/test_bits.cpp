// Bit counting and bit scanning: the 16-bit tables, the slow operations they
// are built from, the two queries used everywhere, and the order in which a
// bitboard is walked.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

#include "board/bitboards.h"

namespace {

int lowest_bit(bitboard b) { return b == 0 ? -1 : std::countr_zero(b); }

// Fixed-seed values with bits spread over all four slices, plus values with
// one slice or one bit set, and the edges.
std::vector<bitboard> sample_values() {
    std::vector<bitboard> values = {0, ~bitboard{0}, 0xFFFF000000000000, 0x000000000000FFFF,
                                    0x8000000000000001, 0x0000000180000000, 0x8000000080000000,
                                    0x00000000C0000000, 0x8000000100000000};
    for (int s = 0; s < 64; ++s) {
        values.push_back(bitboard{1} << s);
        values.push_back(~bitboard{0} << s);  // everything from s up
    }
    std::mt19937_64 rng(20240601u);
    for (int i = 0; i < 5000; ++i) {
        bitboard v = rng();
        if (i % 4 == 1) v &= rng() & rng();              // sparse
        if (i % 4 == 2) v &= bitboard{0xFFFF} << (16 * (i % 16 / 4));  // one slice
        if (i % 4 == 3) v <<= (i % 64);                  // low bits cleared
        values.push_back(v);
    }
    return values;
}

}  // namespace

TEST(BitTables, LowerMasks) {
    for (int s = 0; s < 64; ++s) EXPECT_EQ(lower[s], (bitboard{1} << s) - 1) << s;
    EXPECT_EQ(lower[0], 0u);
    EXPECT_EQ(lower[1], 1u);
    EXPECT_EQ(lower[63], ~square[63]);
}

TEST(BitTables, SixteenBitTablesForEveryValue) {
    for (unsigned v = 0; v < 65536; ++v) {
        ASSERT_EQ(bits_in_16bits[v], std::popcount(v)) << v;
        ASSERT_EQ(first_bit_in_16bits[v], v == 0 ? -1 : std::countr_zero(v)) << v;
    }
    EXPECT_EQ(first_bit_in_16bits[0], -1);
    EXPECT_EQ(first_bit_in_16bits[32768], 15);
    EXPECT_EQ(bits_in_16bits[65535], 16);
}

// The table builders' slow operations and the table-driven queries all give
// the true bit count and lowest bit, on every slice boundary too (bit 31 is
// answered by fbit before its binary search).
TEST(BitQueries, AgreeWithTheTrueCountAndLowestBit) {
    for (bitboard v : sample_values()) {
        ASSERT_EQ(iterated_bitcount(v), std::popcount(v)) << std::hex << v;
        ASSERT_EQ(bitcount(v), std::popcount(v)) << std::hex << v;
        ASSERT_EQ(fbit(v), lowest_bit(v)) << std::hex << v;
        ASSERT_EQ(get_first_bitpos(v), lowest_bit(v)) << std::hex << v;
    }
}

TEST(BitQueries, NamedExamples) {
    EXPECT_EQ(bitcount(0), 0);
    EXPECT_EQ(bitcount(~bitboard{0}), 64);
    EXPECT_EQ(bitcount(0xFFFF000000000000), 16);
    EXPECT_EQ(get_first_bitpos(0), -1);
    EXPECT_EQ(fbit(0), -1);
    EXPECT_EQ(get_first_bitpos(square[63]), 63);
    EXPECT_EQ(get_first_bitpos(square[32]), 32);
    EXPECT_EQ(get_first_bitpos(0xFFFF000000000000), 48);
    EXPECT_EQ(fbit(square[31]), 31);
    EXPECT_EQ(fbit(square[31] | square[63]), 31);
    EXPECT_EQ(fbit(square[30] | square[31]), 30);
}

// Taking the first square and clearing it visits the squares from a8
// towards h1.
TEST(BitQueries, WalkVisitsSquaresInIncreasingOrder) {
    auto walk = [](bitboard b) {
        std::vector<int> visited;
        while (b != 0) {
            const int s = get_first_bitpos(b);
            visited.push_back(s);
            b &= ~square[s];
        }
        return visited;
    };
    std::vector<int> black_start;
    for (int s = 0; s < 16; ++s) black_start.push_back(s);
    EXPECT_EQ(walk(0x000000000000FFFF), black_start);

    const bitboard scattered = square[0] | square[15] | square[16] | square[31] | square[32] | square[47] |
                               square[48] | square[63];
    EXPECT_EQ(walk(scattered), (std::vector<int>{0, 15, 16, 31, 32, 47, 48, 63}));
}
