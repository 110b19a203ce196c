// Scores of alphabeta at the leaves of the tree: mate, stalemate, the
// fifty-move counter, the static evaluation at depth 0, a position in which
// the king can be taken, and the depth-1 rule for captures. Scores are from
// the root colour; the node is a MAX node when the root colour is to move.
#include <gtest/gtest.h>

#include "game/diverse.h"
#include "game/parse.h"
#include "game/timectrl.h"
#include "search_helpers.h"

namespace {

// Black to move is mated by the rook on the back rank; White has 300 more.
constexpr const char* MATED = "R6k/6pp/8/8/8/8/8/K7 b - - 0 1";
// The same with the fifty-move counter two plies and one ply from its end,
// and at its end.
constexpr const char* MATED_TWO_PLIES_LEFT = "R6k/6pp/8/8/8/8/8/K7 b - - 98 1";
constexpr const char* MATED_ONE_PLY_LEFT = "R6k/6pp/8/8/8/8/8/K7 b - - 99 1";
constexpr const char* MATED_COUNTER_OUT = "R6k/6pp/8/8/8/8/8/K7 b - - 100 1";
// Black to move has no move and is not in check; White is a queen up.
constexpr const char* STALEMATE = "k7/8/1Q6/8/8/8/8/7K b - - 0 1";
// White to move can take the black king; White is a rook up.
constexpr const char* KING_EN_PRISE = "4k3/8/8/8/8/8/8/4RK2 w - - 0 1";
// Plies to draw 0 in an ordinary position where White is a rook up.
constexpr const char* COUNTER_OUT = "4k3/8/8/8/8/8/8/4RK2 b - - 100 1";

struct ScoreCase {
    const char* what;
    const char* fen;
    int root;
    int depth;
    int alpha;
    int beta;
    int expected;
};

constexpr int INF = INFINITY_SCORE;

const ScoreCase CASES[] = {
    {"mated side at a MIN node, depth 3", MATED, WHITE, 3, -INF, INF, 999902},
    // At depth 1 quiet replies are evaluated without a legality test, so
    // mate and stalemate show from depth 2 on.
    {"mated side at a MIN node, depth 2", MATED, WHITE, 2, -INF, INF, 999901},
    {"mated side at a MAX node, depth 3", MATED, BLACK, 3, -INF, INF, -999902},
    {"mated side at a MAX node, depth 2", MATED, BLACK, 2, -INF, INF, -999901},
    {"depth 1 does not see the mate", MATED, WHITE, 1, -INF, INF, 300},
    {"mate score lies outside a narrow window", MATED, WHITE, 3, -10, 10, 999902},
    {"two plies left on the counter is still mate", MATED_TWO_PLIES_LEFT, WHITE, 3, -INF, INF, 999902},
    // Kg8 ends the counter but leaves the king capturable: an illegal move
    // reaches no draw, so the mate stands.
    {"one ply left: the illegal Kg8 reaches no draw", MATED_ONE_PLY_LEFT, WHITE, 3, -INF, INF, 999902},
    {"one ply left, mated side at a MAX node", MATED_ONE_PLY_LEFT, BLACK, 3, -INF, INF, -999902},
    {"stalemate at a MIN node, depth 2", STALEMATE, WHITE, 2, -INF, INF, 0},
    {"stalemate at a MIN node, depth 3", STALEMATE, WHITE, 3, -INF, INF, 0},
    {"stalemate at a MAX node", STALEMATE, BLACK, 2, -INF, INF, 0},
    {"counter out, mated side, depth 0", MATED_COUNTER_OUT, WHITE, 0, -INF, INF, 0},
    {"counter out, mated side, depth 1", MATED_COUNTER_OUT, WHITE, 1, -INF, INF, 0},
    {"counter out, mated side, depth 3", MATED_COUNTER_OUT, BLACK, 3, -INF, INF, 0},
    {"counter out, material ahead, depth 0", COUNTER_OUT, WHITE, 0, -INF, INF, 0},
    {"counter out, material ahead, depth 2", COUNTER_OUT, WHITE, 2, -INF, INF, 0},
    {"depth 0 is the evaluation for White", KING_EN_PRISE, WHITE, 0, -INF, INF, 500},
    {"depth 0 is the evaluation for Black", KING_EN_PRISE, BLACK, 0, -INF, INF, -500},
    {"depth 0 evaluates outside the window", KING_EN_PRISE, WHITE, 0, 600, 700, 500},
    {"king can be taken, depth 1", KING_EN_PRISE, WHITE, 1, -INF, INF, ILLEGAL_MOVE_SCORE},
    {"king can be taken, depth 2, other root", KING_EN_PRISE, BLACK, 2, -INF, INF, ILLEGAL_MOVE_SCORE},
    {"depth 0 on the mated side is the evaluation", MATED, WHITE, 0, -INF, INF, 300},
};

int search(const char* fen, int root, int depth, int alpha, int beta) {
    Board b;
    const int side = setup_position(fen, b);
    return alphabeta(&b, opponent_of(side), root, side == root ? MAX_NODE : MIN_NODE, alpha, beta, depth, histpos);
}

}  // namespace

TEST(AlphabetaScores, LeavesMatesAndDraws) {
    for (const ScoreCase& c : CASES) {
        KillerTable table;
        EXPECT_EQ(search(c.fen, c.root, c.depth, c.alpha, c.beta), c.expected) << c.what;
    }
}

TEST(AlphabetaScores, SearchLeavesThePositionAsItWas) {
    KillerTable table;
    Board b;
    const int side = setup_position("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", b);
    const Board before = b;
    alphabeta(&b, opponent_of(side), side, MAX_NODE, -INF, INF, 3, histpos);
    EXPECT_TRUE(same_position(before, b));
}

// At the last ply a capture of a dearer piece is counted as it stands, even
// when the capturer is lost; one of a cheaper or equal piece goes on to the
// exchange on its square.
TEST(AlphabetaScores, DepthOneCaptures) {
    struct Case {
        const char* what;
        const char* fen;
        int expected;
    };
    const Case cases[] = {
        // White is 900 behind; dxe5 wins the queen (+900, bonus 1) and the
        // recapture fxe5 is not looked at.
        {"pawn takes a defended queen", "4k3/8/5p2/4q3/3P4/8/8/K7 w - - 0 1", 1},
        // White is 700 ahead; Qxe5 fxe5 would lose the queen, so a quiet
        // move (700) is best.
        {"queen takes a defended pawn", "4k3/8/5p2/4p3/8/8/8/K3Q3 w - - 0 1", 700},
        // White is 100 behind; Rxd5 exd5 is an even trade plus the bonus 1.
        {"rook takes a defended rook", "4k3/8/4p3/3r4/8/8/8/K2R4 w - - 0 1", -99},
    };
    for (const Case& c : cases) {
        KillerTable table;
        EXPECT_EQ(search(c.fen, WHITE, 1, -INF, INF), c.expected) << c.what;
    }
}

// The forfeit guard, armed in xboard mode with the engine's clock running
// and no time left: the search stops at the guard's first look at the clock
// and says so; disarmed, the same search runs to its end.
TEST(AlphabetaScores, ForfeitGuardBreaksTheSearchOff) {
    KillerTable table;
    const char* fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    Board b;
    const int side = setup_position(fen, b);

    nodes_searched = 0;
    alphabeta(&b, opponent_of(side), side, MAX_NODE, -INF, INF, 5, histpos);
    const std::uint64_t full = nodes_searched;
    EXPECT_FALSE(forfeit_guard.acted);

    xboard_mode = 1;
    own_time = 0;
    start_own_clock();
    arm_forfeit_guard();
    nodes_searched = 0;
    alphabeta(&b, opponent_of(side), side, MAX_NODE, -INF, INF, 5, histpos);
    EXPECT_TRUE(forfeit_guard.acted);
    EXPECT_LT(nodes_searched * 10, full) << "full search: " << full << " nodes";
    disarm_forfeit_guard();
    stop_own_clock();
    xboard_mode = 0;
}
