// The order in which alphabeta tries the moves of a node: captures onto the
// killer squares of its depth, quiet moves onto them, other captures, other
// quiet moves; and what a cutoff writes into the killer table.
//
// The order is seen through the window: a MAX node stops at the first move
// whose score reaches beta and leaves that move in its history entry, so
// with a suitable beta the entry names the first move of a given score that
// was searched.
#include <gtest/gtest.h>

#include "game/diverse.h"
#include "game/parse.h"
#include "search_helpers.h"

namespace {

// White to move, 800 ahead, every kind of move once (scores at depth 1):
//   a7a8 promotes quietly               1601   first in list order
//   g4xh5 takes a loose pawn             901
//   Qe2-e4 quiet                          800   like every other quiet move
//   Qe2xe5 takes a pawn, dxe5 takes back    1
constexpr const char* FOUR_KINDS = "7k/P7/3p4/4p2p/6P1/8/4Q3/7K w - - 0 1";

// White to move, 400 ahead, after ...d7-d5: exd6 en passant (first in list
// order) and Rxa5 both win a pawn (501).
constexpr const char* EN_PASSANT = "7k/8/8/p2pP3/8/8/8/R6K w - d6 0 1";

struct OrderCase {
    const char* what;
    const char* fen;
    bitboard killer_squares;
    int root;
    int alpha;
    int beta;
    const char* first;  // the move left in the history entry
    int score;
    bitboard killers_after;
};

constexpr int INF = INFINITY_SCORE;
const bitboard E4 = bb("e4"), E5 = bb("e5"), H5 = bb("h5"), A8 = bb("a8"), D6 = bb("d6"), A5 = bb("a5");

const OrderCase CASES[] = {
    // Every move cuts off, so the entry holds the very first move searched.
    {"capture onto a killer square first", FOUR_KINDS, E5 | E4, WHITE, -INF, -INF + 1, "e2e5", 1, E5 | E4},
    // Only moves scoring 800 or more cut: the quiet move onto e4 comes before
    // every capture elsewhere and every other quiet move. It cuts on equality.
    {"then a quiet move onto a killer square", FOUR_KINDS, E5 | E4, WHITE, -INF, 800, "e2e4", 800, E5 | E4},
    // Only 901 and 1601 cut: the capture comes before the promotion.
    {"then the other captures", FOUR_KINDS, E5 | E4, WHITE, -INF, 801, "g4h5", 901, E5 | E4 | H5},
    {"the quiet moves last", FOUR_KINDS, E5 | E4, WHITE, -INF, 902, "a7a8", 1601, E5 | E4 | A8},
    // Nothing cuts: all moves are searched, the king's last target last, and
    // the killer table is left alone.
    {"no cutoff", FOUR_KINDS, E5 | E4, WHITE, -INF, INF, "h1g1", 1601, E5 | E4},
    {"a killer square alone", FOUR_KINDS, E5, WHITE, -INF, -INF + 1, "e2e5", 1, E5},
    {"a quiet killer square alone", FOUR_KINDS, E4, WHITE, -INF, -INF + 1, "e2e4", 800, E4},
    {"no killers: captures before quiet moves", FOUR_KINDS, 0, WHITE, -INF, -INF + 1, "g4h5", 901, H5},
    {"no killers, only the promotion cuts", FOUR_KINDS, 0, WHITE, -INF, 902, "a7a8", 1601, A8},
    // The same node seen from Black: a MIN node cuts when best reaches alpha.
    {"MIN node, capture onto a killer square first", FOUR_KINDS, E5 | E4, BLACK, INF - 1, INF, "e2e5", -1, E5 | E4},
    {"MIN node, cutoff on equality", FOUR_KINDS, E5 | E4, BLACK, -800, INF, "e2e4", -800, E5 | E4},
    {"MIN node, then the other captures", FOUR_KINDS, E5 | E4, BLACK, -801, INF, "g4h5", -901, E5 | E4 | H5},
    // En passant lands on an empty square and is ordered with the quiet moves.
    {"en passant after the captures", EN_PASSANT, 0, WHITE, -INF, -INF + 1, "a1a5", 501, A5},
    {"en passant onto a killer square", EN_PASSANT, D6, WHITE, -INF, -INF + 1, "e5d6", 501, D6},
};

}  // namespace

TEST(MoveOrder, KillerPassesAndCutoffs) {
    for (const OrderCase& c : CASES) {
        KillerTable table;
        // Entries of other depths must neither steer the order nor change.
        table.entry[0] = A8;
        table.entry[1] = c.killer_squares;
        table.entry[2] = A8;
        Board b;
        const int side = setup_position(c.fen, b);
        const int node = side == c.root ? MAX_NODE : MIN_NODE;
        const int score = alphabeta(&b, opponent_of(side), c.root, node, c.alpha, c.beta, 1, histpos);
        EXPECT_EQ(score, c.score) << c.what;
        EXPECT_EQ(squares_of((*historik)[histpos]), c.first) << c.what;
        EXPECT_EQ(table.entry[1], c.killers_after) << c.what;
        EXPECT_EQ(table.entry[0], A8) << c.what;
        EXPECT_EQ(table.entry[2], A8) << c.what;
    }
}

// A cutoff deep in the tree writes the entry of the depth where it happened,
// and only its target square.
TEST(MoveOrder, CutoffMarksItsOwnDepth) {
    KillerTable table;
    Board b;
    const int side = setup_position(FOUR_KINDS, b);
    alphabeta(&b, opponent_of(side), side, MAX_NODE, -INF, INF, 3, histpos);
    EXPECT_EQ(table.entry[0], 0u);
    EXPECT_EQ(table.entry[3], 0u) << "the top node searched every move";
    EXPECT_NE(table.entry[1] | table.entry[2], 0u) << "deeper nodes cut off";
    for (int d = 4; d < 10; ++d) EXPECT_EQ(table.entry[d], 0u) << d;
}
