// The square table and the three rotated numberings: the forward maps laid
// out as the board is seen from White, each map a permutation with a true
// inverse, and every diagonal on one unbroken run of bits numbered from its
// lower end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>

#include "board/bitboards.h"
#include "support/position.h"

namespace {

// Rank 8 first, a-file first, so entry i belongs to square i.
constexpr SquareMap GRID_90 = {
    7, 15, 23, 31, 39, 47, 55, 63,
    6, 14, 22, 30, 38, 46, 54, 62,
    5, 13, 21, 29, 37, 45, 53, 61,
    4, 12, 20, 28, 36, 44, 52, 60,
    3, 11, 19, 27, 35, 43, 51, 59,
    2, 10, 18, 26, 34, 42, 50, 58,
    1, 9, 17, 25, 33, 41, 49, 57,
    0, 8, 16, 24, 32, 40, 48, 56,
};

constexpr SquareMap GRID_NE = {
    0, 2, 5, 9, 14, 20, 27, 35,
    1, 4, 8, 13, 19, 26, 34, 42,
    3, 7, 12, 18, 25, 33, 41, 48,
    6, 11, 17, 24, 32, 40, 47, 53,
    10, 16, 23, 31, 39, 46, 52, 57,
    15, 22, 30, 38, 45, 51, 56, 60,
    21, 29, 37, 44, 50, 55, 59, 62,
    28, 36, 43, 49, 54, 58, 61, 63,
};

constexpr SquareMap GRID_NW = {
    35, 27, 20, 14, 9, 5, 2, 0,
    42, 34, 26, 19, 13, 8, 4, 1,
    48, 41, 33, 25, 18, 12, 7, 3,
    53, 47, 40, 32, 24, 17, 11, 6,
    57, 52, 46, 39, 31, 23, 16, 10,
    60, 56, 51, 45, 38, 30, 22, 15,
    62, 59, 55, 50, 44, 37, 29, 21,
    63, 61, 58, 54, 49, 43, 36, 28,
};

struct RotationPair {
    const char* name;
    const SquareMap& forward;
    const SquareMap& inverse;
    const SquareMap& grid;
};

const RotationPair PAIRS[] = {
    {"90", rotate0to90, rotate90to0, GRID_90},
    {"NE", rotate0toNE, rotateNEto0, GRID_NE},
    {"NW", rotate0toNW, rotateNWto0, GRID_NW},
};

bool is_permutation_of_squares(const SquareMap& map) {
    SquareMap sorted = map;
    std::sort(sorted.begin(), sorted.end());
    SquareMap identity;
    std::iota(identity.begin(), identity.end(), 0);
    return sorted == identity;
}

}  // namespace

TEST(Square, OneBitPerSquare) {
    for (int s = 0; s < 64; ++s) EXPECT_EQ(square[s], bitboard{1} << s) << s;
}

TEST(Rotations, ForwardMapsMatchTheGrids) {
    for (const RotationPair& p : PAIRS) EXPECT_EQ(p.forward, p.grid) << p.name;
    // Ends of the long diagonals, named on their own because the slider
    // lookups start from them.
    EXPECT_EQ(rotate0toNE[sq("a1")], 28);
    EXPECT_EQ(rotate0toNE[sq("h8")], 35);
    EXPECT_EQ(rotate0toNE[sq("b1")], 36);
    EXPECT_EQ(rotate0toNW[sq("h1")], 28);
}

TEST(Rotations, PermutationsWithTrueInverses) {
    for (const RotationPair& p : PAIRS) {
        EXPECT_TRUE(is_permutation_of_squares(p.forward)) << p.name;
        EXPECT_TRUE(is_permutation_of_squares(p.inverse)) << p.name;
        for (int i = 0; i < 64; ++i) {
            EXPECT_EQ(p.inverse[p.forward[i]], i) << p.name << " square " << i;
            EXPECT_EQ(p.forward[p.inverse[i]], i) << p.name << " bit " << i;
        }
    }
}

// In the 90-degree numbering file f is byte f with rank 1 lowest.
TEST(Rotations, FilesBecomeBytes) {
    for (int s = 0; s < 64; ++s) {
        const int rank = 8 - s / 8;
        EXPECT_EQ(rotate0to90[s] / 8, s % 8) << s;
        EXPECT_EQ(rotate0to90[s] % 8, rank - 1) << s;
    }
}

// Walk each diagonal square by square from its lower end: its squares must
// take consecutive bits, lower end lowest, and the diagonals must follow each
// other in the order a8..a1, b1..h1 (north-east) and h8..h1, g1..a1
// (north-west).
TEST(Rotations, DiagonalsAreConsecutiveRuns) {
    struct Numbering {
        const char* name;
        const SquareMap& map;
        int dfile;  // file step going up the diagonal
        int edge_file;
    };
    const Numbering numberings[] = {{"NE", rotate0toNE, +1, 0}, {"NW", rotate0toNW, -1, 7}};
    for (const Numbering& n : numberings) {
        std::array<int, 15> lower_ends{};
        int k = 0;
        for (int row = 0; row < 8; ++row) lower_ends[k++] = 8 * row + n.edge_file;
        for (int step = 1; step < 8; ++step) lower_ends[k++] = 56 + n.edge_file + step * n.dfile;

        int expected_bit = 0;
        for (int end : lower_ends) {
            for (int row = end / 8, file = end % 8; row >= 0 && file >= 0 && file < 8; --row, file += n.dfile)
                EXPECT_EQ(n.map[8 * row + file], expected_bit++) << n.name << " square " << 8 * row + file;
        }
        EXPECT_EQ(expected_bit, 64) << n.name;
    }
}
