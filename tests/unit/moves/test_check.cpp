// Check detection: each kind of attacker, blocked lines, a king bitboard
// standing on a square the occupancy shows empty (the squares the castling
// test asks about), and the test from the king's square against the
// attackers' own generation.
#include <gtest/gtest.h>

#include "moves/moves.h"
#include "support/check_reference.h"
#include "support/playout.h"
#include "support/position.h"

namespace {

struct CheckCase {
    const char* what;
    const char* fen;
    int colour;
    int expected;
};

const CheckCase CASES[] = {
    {"initial, white", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", WHITE, 0},
    {"initial, black", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", BLACK, 0},
    {"rook up the open file", "4k3/8/8/8/4R3/8/8/4K3 b - - 0 1", BLACK, 1},
    {"rook blocked by a pawn on e6", "4k3/8/4p3/8/4R3/8/8/4K3 b - - 0 1", BLACK, 0},
    {"rook along the rank", "R3k3/8/8/8/8/8/8/4K3 b - - 0 1", BLACK, 1},
    {"white pawn e5 attacks d6", "8/8/3k4/4P3/8/8/8/4K3 b - - 0 1", BLACK, 1},
    {"white pawn e5 attacks f6", "8/8/5k2/4P3/8/8/8/4K3 b - - 0 1", BLACK, 1},
    {"king straight in front of the pawn", "8/8/4k3/4P3/8/8/8/4K3 b - - 0 1", BLACK, 0},
    {"king behind a white pawn", "8/8/8/4P3/3k4/8/8/4K3 b - - 0 1", BLACK, 0},
    {"black pawn d3 attacks e2", "k7/8/8/8/8/3p4/4K3/8 w - - 0 1", WHITE, 1},
    {"black pawn e3 in front of the king", "k7/8/8/8/8/4p3/4K3/8 w - - 0 1", WHITE, 0},
    {"pawn on the h-file does not wrap to the a-file", "8/8/8/k6P/8/8/8/4K3 b - - 0 1", BLACK, 0},
    {"knight", "4k3/8/3N4/8/8/8/8/4K3 b - - 0 1", BLACK, 1},
    {"knight two files away on the same rank", "4k3/8/8/8/8/8/8/2n1K3 w - - 0 1", WHITE, 0},
    {"bishop on the diagonal", "4k3/8/8/1B6/8/8/8/4K3 b - - 0 1", BLACK, 1},
    {"bishop blocked on d7", "4k3/3n4/8/1B6/8/8/8/4K3 b - - 0 1", BLACK, 0},
    {"queen on the diagonal", "4k3/8/8/8/Q7/8/8/4K3 b - - 0 1", BLACK, 1},
    {"queen on the file", "4k3/8/8/8/4Q3/8/8/4K3 b - - 0 1", BLACK, 1},
    {"queen a knight's jump away", "4k3/8/5Q2/8/8/8/8/4K3 b - - 0 1", BLACK, 0},
    {"kings side by side", "8/8/8/8/8/8/3k4/4K3 w - - 0 1", WHITE, 1},
    {"kings side by side, other side", "8/8/8/8/8/8/3k4/4K3 w - - 0 1", BLACK, 1},
    {"kings two apart", "8/8/8/8/8/3k4/8/4K3 w - - 0 1", WHITE, 0},
    {"own piece on the line is no attacker", "4k3/8/8/8/4r3/8/8/4K3 b - - 0 1", BLACK, 0},
    {"no king is never in check", "8/8/8/8/4R3/8/8/4K3 b - - 0 1", BLACK, 0},
};

TEST(InCheck, Cases) {
    for (const CheckCase& c : CASES) {
        Board b;
        setup_position(c.fen, b);
        EXPECT_EQ(in_check(b, c.colour), c.expected) << c.what;
    }
}

// With only the king bitboard moved, the occupancy still holds the king at
// home, so a rook behind the king sees nothing past e1, while the attack of
// the trial square itself counts: the castling test asks its squares with
// this occupancy.
TEST(InCheck, KingBitboardOnATrialSquare) {
    Board b;
    setup_position("4k3/8/8/8/8/8/8/r3K2R w K - 0 1", b);
    ASSERT_EQ(in_check(b, WHITE), 1);
    b.pieces[WHITE][KING] = square[sq("f1")];
    EXPECT_EQ(in_check(b, WHITE), 0);

    setup_position("4k3/8/8/8/8/8/6p1/4K2R w K - 0 1", b);
    ASSERT_EQ(in_check(b, WHITE), 0);
    b.pieces[WHITE][KING] = square[sq("f1")];
    EXPECT_EQ(in_check(b, WHITE), 1);  // the pawn guards the empty f1
}

// The test from the king's square against every attacker's own generation,
// for both kings of positions from random games, and for each king moved
// alone onto every empty square, as the castling test moves it: the
// occupancy then still shows it at home, which may block a line.
TEST(InCheck, FromTheKingAgreesWithTheAttackersGeneration) {
    const std::vector<PlayoutPosition> positions = random_playout_positions(11, 30, 160);
    ASSERT_FALSE(positions.empty());
    int checks = 0;
    int trials = 0;
    for (const PlayoutPosition& p : positions) {
        for (int colour : {WHITE, BLACK}) {
            Board b = p.board;
            ASSERT_EQ(in_check(b, colour), in_check_by_generation(b, colour));
            checks += in_check(b, colour);
            const bitboard empty = ~(b.all_pieces[WHITE] | b.all_pieces[BLACK]);
            for (bitboard rest = empty; rest != 0; rest &= rest - 1) {
                b.pieces[colour][KING] = lowest_square(rest);
                const int expected = in_check_by_generation(b, colour);
                ASSERT_EQ(in_check(b, colour), expected) << get_first_bitpos(rest);
                trials += expected;
            }
        }
    }
    // Both answers occur often enough for the comparison to mean something.
    EXPECT_GT(checks, 50);
    EXPECT_GT(trials, 1000);
}

}  // namespace
