// The small geometry and value tables: low-bit masks, piece values, the
// promotion table, the pawn ranks and the length and lower end of every
// diagonal.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/bitboards.h"
#include "moves/genmoves.h"
#include "support/position.h"

namespace {

bitboard rank_mask(int rank) { return bitboard{0xFF} << (8 * (8 - rank)); }

}  // namespace

TEST(SmallTables, OnesPiecevalPromotion) {
    const std::array<int, 9> ones_expected = {0, 1, 3, 7, 15, 31, 63, 127, 255};
    EXPECT_EQ(ones, ones_expected);

    const std::array<int, 6> values = {100, 500, 300, 300, 900, 10000};
    EXPECT_EQ(pieceval, values);
    EXPECT_EQ(pieceval[PAWN], 100);
    EXPECT_EQ(pieceval[KING], 10000);

    for (int type = 0; type <= 128; ++type) {
        int expected = 0;
        if (type == QUEEN_PROMOTION_MOVE) expected = QUEEN;
        if (type == ROOK_PROMOTION_MOVE) expected = ROOK;
        if (type == BISHOP_PROMOTION_MOVE) expected = BISHOP;
        if (type == KNIGHT_PROMOTION_MOVE) expected = KNIGHT;
        EXPECT_EQ(promotion_piece[type], expected) << type;
    }
}

TEST(SmallTables, PawnRanks) {
    struct Case {
        const char* name;
        const ColourRanks& table;
        bitboard white;
        bitboard black;
        int white_rank;
        int black_rank;
    };
    const Case cases[] = {
        {"start", pawn_start, 0x00FF000000000000, 0x000000000000FF00, 2, 7},
        {"lastrow", pawn_lastrow, 0x00000000000000FF, 0xFF00000000000000, 8, 1},
        {"passantrow", pawn_passantrow, 0x000000FF00000000, 0x00000000FF000000, 4, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.table[WHITE], c.white) << c.name;
        EXPECT_EQ(c.table[BLACK], c.black) << c.name;
        EXPECT_EQ(c.table[WHITE], rank_mask(c.white_rank)) << c.name;
        EXPECT_EQ(c.table[BLACK], rank_mask(c.black_rank)) << c.name;
    }
}

// Each square's diagonals traced on the board: count the squares and find
// the lower end (a-file or rank 1 going south-west; h-file or rank 1 going
// south-east).
TEST(Diagonals, LengthAndLowerEndOfEverySquare) {
    for (int s = 0; s < 64; ++s) {
        const int row = s / 8;
        const int file = s % 8;
        const int sw = std::min(7 - row, file);      // steps to the north-east diagonal's lower end
        const int ne = std::min(row, 7 - file);      // steps to its upper end
        const int se = std::min(7 - row, 7 - file);  // steps to the north-west diagonal's lower end
        const int nw = std::min(row, file);
        EXPECT_EQ(diagNE_length[s], sw + ne + 1) << s;
        EXPECT_EQ(diagNE_start[s], s + 7 * sw) << s;
        EXPECT_EQ(diagNW_length[s], se + nw + 1) << s;
        EXPECT_EQ(diagNW_start[s], s + 9 * se) << s;

        // The closed forms the tables are defined by.
        const int sum = row + file;
        EXPECT_EQ(diagNE_length[s], sum <= 7 ? sum + 1 : 15 - sum) << s;
        EXPECT_EQ(diagNW_length[s], 8 - std::abs(row - file)) << s;
    }
}

TEST(Diagonals, NamedExamples) {
    struct Case {
        const char* on;
        int ne_length;
        const char* ne_start;
        int nw_length;
        const char* nw_start;
    };
    const Case cases[] = {
        {"e3", 6, "c1", 7, "g1"},  // c1-h6 and g1-a7
        {"f6", 8, "a1", 5, "h4"},  // a1-h8 long diagonal and h4-d8
        {"a8", 1, "a8", 8, "h1"},
        {"h1", 1, "h1", 8, "h1"},
        {"a1", 8, "a1", 1, "a1"},
        {"h8", 8, "a1", 1, "h8"},
        {"d1", 5, "d1", 4, "d1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(diagNE_length[sq(c.on)], c.ne_length) << c.on;
        EXPECT_EQ(diagNE_start[sq(c.on)], sq(c.ne_start)) << c.on;
        EXPECT_EQ(diagNW_length[sq(c.on)], c.nw_length) << c.on;
        EXPECT_EQ(diagNW_start[sq(c.on)], sq(c.nw_start)) << c.on;
    }
}
