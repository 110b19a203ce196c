// The root search: iterative deepening from two plies with aspiration
// windows, the clock consulted after each completed iteration, the depth
// limit set by the size of the killer table, the random choice among equal
// best moves, and the progress lines on standard output.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "game/parse.h"
#include "game/slump.h"
#include "game/timectrl.h"
#include "moves/moves.h"
#include "search/iterdeep.h"
#include "search_helpers.h"

namespace {

struct RootRun {
    Move move;
    std::vector<std::string> lines;  // standard output, line by line
};

// own_time 0 lets one iteration (depth 2) complete; with time to spare and
// the clock not running the search deepens to killer_count plies.
RootRun search_root(Board& b, int side, int killer_count, int time_left) {
    own_time = time_left;
    own_checkpoint_time = NOT_RUNNING;
    init_random_seed();
    testing::internal::CaptureStdout();
    RootRun run{iterative_deepening_aspiration_search(&b, side, killer_count, histpos), {}};
    std::istringstream out(testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(out, line);) run.lines.push_back(line);
    return run;
}

RootRun search_fen(const char* fen, int killer_count, int time_left) {
    Board b;
    const int side = setup_position(fen, b);
    return search_root(b, side, killer_count, time_left);
}

// The progress lines: the branch factor, for every completed iteration the
// two clock lines and an empty line (a repeated iteration first announcing
// itself with R-alpha or R-beta; the first iteration never does), and the
// value line last. Returns the R- lines seen, in order.
std::vector<std::string> check_progress(const RootRun& run, int branch, int per_move, int ply) {
    std::vector<std::string> widenings;
    const std::vector<std::string>& l = run.lines;
    EXPECT_GE(l.size(), 5u);
    if (l.size() < 5) return widenings;
    EXPECT_EQ(l.front(), "Branch factor = " + std::to_string(branch));
    std::size_t i = 1;
    for (int depth = 2; depth <= ply; ++depth) {
        while (depth > 2 && i < l.size() && (l[i] == "R-alpha" || l[i] == "R-beta")) widenings.push_back(l[i++]);
        EXPECT_LT(i + 2, l.size()) << "iteration " << depth;
        if (i + 2 >= l.size()) return widenings;
        EXPECT_EQ(l[i], "time_per_move = " + std::to_string(per_move)) << "iteration " << depth;
        EXPECT_EQ(l[i + 1], "time_elapsed = 0") << "iteration " << depth;
        EXPECT_EQ(l[i + 2], "") << "iteration " << depth;
        i += 3;
    }
    EXPECT_EQ(i + 1, l.size()) << "the value line is the last";
    if (i < l.size()) {
        EXPECT_EQ(l[i], "Value = " + std::to_string(run.move.value) + " (ply = " + std::to_string(ply) + ")");
    }
    return widenings;
}

bool is_legal_for(const Board& b, int side, const Move& m) {
    Board after;
    makemove(b, after, side, m, 0);
    return in_check(after, side) == 0;
}

}  // namespace

// The mate is scored 999899 plus the depth left after the mating move,
// positive for the side that mates. Two plies do not see it (the reply is
// evaluated without a legality test); three do.
TEST(RootSearch, MateInOne) {
    struct Case {
        const char* fen;
        int killer_count;
        int time_left;
        const char* move;
        int value;
        int ply;
    };
    const Case cases[] = {
        {"7k/6pp/8/8/8/8/8/R5K1 w - - 0 1", 3, INT_MAX, "a1a8", 999901, 3},
        {"7k/6pp/8/8/8/8/8/R5K1 w - - 0 1", 4, INT_MAX, "a1a8", 999902, 4},
        {"r5k1/8/8/8/8/8/6PP/7K b - - 0 1", 3, INT_MAX, "a8a1", 999901, 3},
        {"r5k1/8/8/8/8/8/6PP/7K b - - 0 1", 5, INT_MAX, "a8a1", 999903, 5},
    };
    for (const Case& c : cases) {
        const RootRun run = search_fen(c.fen, c.killer_count, c.time_left);
        EXPECT_EQ(squares_of(run.move), c.move) << c.fen;
        EXPECT_EQ(run.move.value, c.value) << c.fen;
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.back(), "Value = " + std::to_string(c.value) + " (ply = " + std::to_string(c.ply) + ")");
    }
}

// The mate position of MateInOne: White's rook has 12 moves, its king 5;
// Black's king 1, the pawns 4. Branch factor (17 + 5) / 2. At the first move
// (history position 6) the time is shared among 37 moves.
TEST(RootSearch, ProgressLinesInOrder) {
    const char* mate = "7k/6pp/8/8/8/8/8/R5K1 w - - 0 1";
    const RootRun one = search_fen(mate, 10, 0);
    EXPECT_TRUE(check_progress(one, 11, 0, 2).empty());

    // The mate, invisible at two plies, lifts the third iteration far above
    // its window: it is searched again once.
    const RootRun three = search_fen(mate, 4, 37 * 100000);
    EXPECT_EQ(check_progress(three, 11, 100000, 4), std::vector<std::string>{"R-beta"});
}

// White to move is mated by Qg2 after either pawn move, which only the
// fourth iteration sees: it fails low. Its fail-soft bound comes from the
// first refutation found, far above the mate score, so the
// window widened by 100 below it fails again, and the second widening opens
// the lower bound fully. White has 5 moves, Black 28 (queen 21, king 7).
TEST(RootSearch, FailLowTwiceOpensTheWindow) {
    const RootRun run = search_fen("8/8/8/8/8/6q1/P4k2/7K w - - 0 1", 4, 37 * 100000);
    EXPECT_EQ(check_progress(run, 16, 100000, 4), (std::vector<std::string>{"R-alpha", "R-alpha"}));
    EXPECT_EQ(run.move.value, -999901);
}

// In check the branch factor is the number of the engine's own moves: the
// king has five.
TEST(RootSearch, BranchFactorInCheck) {
    const RootRun run = search_fen("4k3/8/8/8/8/8/8/r3K3 w - - 0 1", 10, 0);
    check_progress(run, 5, 0, 2);
}

// Moves that leave the own king capturable score ILLEGAL_MOVE_SCORE and are
// never chosen, even where the illegal move would win the queen.
TEST(RootSearch, NeverLeavesTheKingCapturable) {
    struct Case {
        const char* what;
        const char* fen;
        int killer_count;
    };
    const Case cases[] = {
        {"Rxa2 would expose the king to Re8", "4r1k1/8/8/8/8/8/q3R3/4K3 w - - 0 1", 3},
        {"in check, Kxd2 the only way out, two plies", "4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", 2},
        {"in check, Kxd2 the only way out, four plies", "4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", 4},
    };
    for (const Case& c : cases) {
        Board b;
        const int side = setup_position(c.fen, b);
        const RootRun run = search_root(b, side, c.killer_count, INT_MAX);
        EXPECT_TRUE(is_legal_for(b, side, run.move)) << c.what << ": " << squares_of(run.move);
        EXPECT_NE(run.move.value, ILLEGAL_MOVE_SCORE) << c.what;
    }
}

// exd5 and Nxd5 both win the loose knight (402 after two plies); every
// other move scores less. The choice between them is the random number 0 or
// 1 drawn after the search, taken in root order (pawn before knight).
TEST(RootSearch, RandomChoiceAmongEqualBest) {
    const char* fen = "4k3/8/8/3n4/4P3/2N5/8/4K3 w - - 0 1";
    const std::string in_root_order[] = {"e4d5", "c3d5"};
    bool chosen[2] = {false, false};
    for (int skip = 0; skip < 16; ++skip) {
        init_random_seed();
        for (int k = 0; k < skip; ++k) get_random_number(1000);
        const int pick = get_random_number(1);

        Board b;
        const int side = setup_position(fen, b);
        own_time = 0;
        own_checkpoint_time = NOT_RUNNING;
        init_random_seed();
        for (int k = 0; k < skip; ++k) get_random_number(1000);
        testing::internal::CaptureStdout();
        const Move m = iterative_deepening_aspiration_search(&b, side, 10, histpos);
        testing::internal::GetCapturedStdout();

        EXPECT_EQ(m.value, 402);
        EXPECT_EQ(squares_of(m), in_root_order[pick]) << "after " << skip << " draws";
        chosen[pick] = true;
    }
    EXPECT_TRUE(chosen[0] && chosen[1]) << "both moves are picked over 16 draws";
}

// The position's bonus entries count in every score of the search and are 0
// when it returns.
TEST(RootSearch, CaptureBonusResetAfterSearch) {
    Board b;
    const int side = setup_position("4k3/8/8/3n4/4P3/2N5/8/4K3 w - - 0 1", b);
    b.capture_bonus = {7, 3};
    const RootRun run = search_root(b, side, 10, 0);
    EXPECT_EQ(run.move.value, 406);
    EXPECT_EQ(b.capture_bonus[WHITE], 0);
    EXPECT_EQ(b.capture_bonus[BLACK], 0);
}

// With time to spare the deepening ends at the size of the killer table: in
// this pawn ending ten plies complete quickly, and the search returns its
// move instead of stopping the program.
TEST(RootSearch, DepthLimitEndsTheDeepening) {
    Board b;
    const int side = setup_position("8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", b);
    const RootRun run = search_root(b, side, 10, INT_MAX);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), "Value = " + std::to_string(run.move.value) + " (ply = 10)");
    EXPECT_TRUE(is_legal_for(b, side, run.move));
    int iterations = 0;
    for (const std::string& line : run.lines) iterations += line.rfind("time_per_move = ", 0) == 0;
    EXPECT_EQ(iterations, 9);
}

// At the hundredth quiet half-move every child has the fifty-move counter at
// its end. Black is in check from the bishop on b5 and must block or move
// the king; the king moves and the blocks are the only legal replies, and
// no tie among the drawn scores may let an illegal move through.
TEST(RootSearch, FiftyMoveDrawNeverHidesAnIllegalMove) {
    const char* fen = "rnbqkb1r/pp2pppp/3p1n2/1Bp5/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 99 52";
    for (int offset = 0; offset < 8; ++offset) {
        Board b;
        const int side = setup_position(fen, b);
        const Board before = b;
        own_time = INT_MAX;
        own_checkpoint_time = NOT_RUNNING;
        init_random_seed();
        for (int k = 0; k < offset; ++k) get_random_number(100);
        testing::internal::CaptureStdout();
        const Move m = iterative_deepening_aspiration_search(&b, side, 4, histpos);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(is_legal_for(before, side, m)) << "offset " << offset << ": " << squares_of(m);
        EXPECT_EQ(m.value, 0) << "every legal reply ends the counter: a draw";
    }
}
