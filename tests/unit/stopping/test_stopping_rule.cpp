// When the root search stops deepening, and which move it then plays. The
// time is the fake clock's (fake_clock.h), so every search here runs the
// same way everywhere. Read off the printed lines of whole searches: every
// completed iteration prints its time pair, the search goes on while the
// forecast b * e / 3 stays below the time for the move t and stops at the
// first pair where it does not (or at the depth limit), the value line
// follows the last pair, and the move played is the one the last completed
// iteration chose, the same as a search fixed to that depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "game/parse.h"
#include "game/slump.h"
#include "game/timectrl.h"
#include "search/alfabeta.h"
#include "search/iterdeep.h"
#include "support/position.h"
#include "support/scratch_dir.h"
#include "unit/search/search_helpers.h"

namespace {

constexpr int KILLER_COUNT = 10;  // as the engine plays: depth limit 10
constexpr int FIRST_MOVE_DIVISOR = 37;  // the time share at history position 6

const char* const INITIAL = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
const char* const RUY_LOPEZ = "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3";
const char* const PAWN_ENDING = "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1";

struct TimePair {
    int per_move;
    int elapsed;
};

// What one search printed, read back line by line.
struct Printed {
    int branch = 0;
    std::vector<TimePair> pairs;
    int value = 0;
    int ply = 0;
    bool value_follows_pair = false;  // rather than the R- line of an iteration broken off
};

struct SearchRun {
    Move move{};
    Printed printed;
    std::uint64_t nodes = 0;
};

// Reads the progress lines; fails unless they have the search's shape: the
// branch factor, for every completed iteration its two time lines and an
// empty line (a repeated iteration announced by R-alpha or R-beta), and the
// value line last.
::testing::AssertionResult read_progress(const std::string& out, Printed& p) {
    std::vector<std::string> l;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) l.push_back(line);
    if (l.empty() || std::sscanf(l[0].c_str(), "Branch factor = %d", &p.branch) != 1)
        return ::testing::AssertionFailure() << "no branch factor line:\n" << out;
    std::size_t i = 1;
    while (i < l.size()) {
        if (l[i] == "R-alpha" || l[i] == "R-beta") {
            ++i;
            continue;
        }
        TimePair pair{};
        if (i + 2 < l.size() && std::sscanf(l[i].c_str(), "time_per_move = %d", &pair.per_move) == 1 &&
            std::sscanf(l[i + 1].c_str(), "time_elapsed = %d", &pair.elapsed) == 1 && l[i + 2].empty()) {
            p.pairs.push_back(pair);
            i += 3;
            continue;
        }
        break;
    }
    if (i + 1 != l.size() || std::sscanf(l[i].c_str(), "Value = %d (ply = %d)", &p.value, &p.ply) != 2)
        return ::testing::AssertionFailure() << "the value line does not end the search's lines:\n" << out;
    p.value_follows_pair = l[i - 1].empty();
    return ::testing::AssertionSuccess();
}

// The forecast that decides whether another iteration fits.
bool next_iteration_fits(int branch, const TimePair& pair) {
    return std::int64_t{branch} * pair.elapsed / 3 < pair.per_move;
}

class StoppingRule : public ScratchDirTest {
protected:
    void TearDown() override {
        xboard_mode = 0;
        fake_clock = FakeClock{};
        own_checkpoint_time = NOT_RUNNING;
        ScratchDirTest::TearDown();
    }

    // The engine's own search with its clock running on the fake clock.
    static SearchRun timed_search(const char* fen, int own_ms, const FakeClock& clock, bool xboard) {
        Board b;
        const int side = setup_position(fen, b);
        xboard_mode = xboard ? 1 : 0;
        own_time = own_ms;
        fake_clock = clock;
        nodes_searched = 0;
        start_own_clock();
        return search(b, side, KILLER_COUNT);
    }

    // The same position searched to exactly depth plies: no time limit and
    // the clock stopped, so only the depth limit ends it.
    static SearchRun fixed_depth_search(const char* fen, int depth) {
        Board b;
        const int side = setup_position(fen, b);
        xboard_mode = 0;
        own_time = INT_MAX;
        own_checkpoint_time = NOT_RUNNING;
        fake_clock = FakeClock{};
        nodes_searched = 0;
        return search(b, side, depth);
    }

    static SearchRun search(Board& b, int side, int killer_count) {
        init_random_seed();
        testing::internal::CaptureStdout();
        SearchRun run;
        run.move = iterative_deepening_aspiration_search(&b, side, killer_count, histpos);
        run.nodes = nodes_searched;
        EXPECT_TRUE(read_progress(testing::internal::GetCapturedStdout(), run.printed));
        own_checkpoint_time = NOT_RUNNING;
        return run;
    }
};

::testing::AssertionResult same_choice(const SearchRun& played, const SearchRun& reference) {
    const Move& a = played.move;
    const Move& b = reference.move;
    if (a.from == b.from && a.to == b.to && a.type == b.type && a.value == b.value)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "played " << squares_of(a) << " value " << a.value
                                         << ", the iteration chose " << squares_of(b) << " value " << b.value;
}

}  // namespace

// Searches whose clock runs with their nodes, at the console: the rule
// alone decides how deep each one goes.
TEST_F(StoppingRule, DeepensWhileTheForecastFitsAndPlaysTheLastCompletedIteration) {
    struct Case {
        const char* fen;
        int own_ms;
        std::uint64_t nodes_per_ms;
    };
    const Case cases[] = {
        {INITIAL, 300000, 2000}, {INITIAL, 30000, 2000}, {KIWIPETE, 60000, 5000}, {RUY_LOPEZ, 300000, 500},
        {RUY_LOPEZ, 20000, 50},  {PAWN_ENDING, 300000, 1000}, {INITIAL, 0, 1000},  {KIWIPETE, -5000, 1000},
    };
    int deepest = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + ", " + std::to_string(c.own_ms) + " ms");
        const SearchRun run = timed_search(c.fen, c.own_ms, FakeClock{c.nodes_per_ms}, false);
        const Printed& p = run.printed;
        ASSERT_FALSE(p.pairs.empty());
        EXPECT_EQ(p.ply, 1 + static_cast<int>(p.pairs.size())) << "one time pair per completed iteration from 2";
        EXPECT_TRUE(p.value_follows_pair);
        for (std::size_t i = 0; i < p.pairs.size(); ++i) {
            EXPECT_EQ(p.pairs[i].per_move, c.own_ms / FIRST_MOVE_DIVISOR);
            if (i + 1 < p.pairs.size()) {
                EXPECT_TRUE(next_iteration_fits(p.branch, p.pairs[i])) << "pair " << i;
            }
        }
        if (p.ply < KILLER_COUNT) {
            EXPECT_FALSE(next_iteration_fits(p.branch, p.pairs.back())) << "stopped at the first pair that does not fit";
        }
        EXPECT_EQ(p.value, run.move.value);
        EXPECT_TRUE(same_choice(run, fixed_depth_search(c.fen, p.ply)));
        deepest = std::max(deepest, p.ply);
    }
    EXPECT_EQ(deepest, KILLER_COUNT) << "the pawn ending has the time to reach the depth limit";
}

// The forfeit guard. The fake clock jumps by jump_ms during the fifth
// iteration, after the fourth completed with no time used (so the rule went
// on to the fifth). In xboard mode a jump to nine tenths of the clock or
// more breaks the fifth iteration off and the fourth's move is played,
// wherever the fifth was; just below that share, or at the console, the
// fifth runs to its end and the rule then stops there.
TEST_F(StoppingRule, ForfeitGuardActsOnlyInXboardModeAtNineTenthsOfTheClock) {
    constexpr int OWN_MS = 300000;
    struct Case {
        const char* fen;
        int eighths_into_fifth;  // where in the fifth iteration the clock jumps
        bool xboard;
        int jump_ms;
        bool guard_acts;
    };
    const Case cases[] = {
        {INITIAL, 4, true, OWN_MS, true},
        {INITIAL, 4, true, OWN_MS * 9 / 10, true},
        {INITIAL, 4, true, OWN_MS * 9 / 10 - 1, false},
        {INITIAL, 4, false, OWN_MS, false},
        {KIWIPETE, 0, true, OWN_MS, true},
        {KIWIPETE, 2, true, OWN_MS, true},
        {KIWIPETE, 5, true, OWN_MS, true},
        {RUY_LOPEZ, 1, true, OWN_MS, true},
        {RUY_LOPEZ, 3, true, OWN_MS, true},
        {RUY_LOPEZ, 6, true, OWN_MS, true},
        {RUY_LOPEZ, 6, false, OWN_MS, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + (c.xboard ? ", xboard" : ", console") + ", at " +
                     std::to_string(c.eighths_into_fifth) + "/8, jump " + std::to_string(c.jump_ms));
        const SearchRun fourth = fixed_depth_search(c.fen, 4);
        const SearchRun fifth = fixed_depth_search(c.fen, 5);
        ASSERT_GT(fifth.nodes, fourth.nodes + 8 * GUARD_LOOK_NODES) << "the guard looks during the fifth iteration";
        const std::uint64_t jump_at = fourth.nodes + 1 + (fifth.nodes - fourth.nodes) * c.eighths_into_fifth / 8;

        clear_log();
        const SearchRun run = timed_search(c.fen, OWN_MS, FakeClock{0, jump_at, c.jump_ms}, c.xboard);
        const Printed& p = run.printed;
        EXPECT_EQ(p.ply, c.guard_acts ? 4 : 5);
        EXPECT_EQ(p.ply, 1 + static_cast<int>(p.pairs.size()));
        if (!c.guard_acts) {
            EXPECT_TRUE(p.value_follows_pair);
        }
        EXPECT_EQ(p.value, run.move.value);
        EXPECT_TRUE(same_choice(run, c.guard_acts ? fourth : fifth));
        EXPECT_EQ(next_iteration_fits(p.branch, p.pairs.back()), c.guard_acts)
            << "broken off, the last pair had said go on";
        const std::string guard_line =
            "Time guard: " + std::to_string(c.jump_ms) + " of 300000 ms used, the move of ply 4 is played\n";
        EXPECT_EQ(log_text(), c.guard_acts ? guard_line : "");
        EXPECT_FALSE(forfeit_guard.armed) << "disarmed when the search returns";
    }
}

// The forecast at its edge. From a search that stopped after iteration P,
// the time for the move is set to the forecast after iteration P - 1 (with
// the same clock, every iteration ends at the same time): equal to it, the
// next iteration does not fit and the search stops at P - 1; one
// millisecond more, iteration P is searched, and the search then stops
// there, as before.
TEST_F(StoppingRule, ForecastJustUnderTheTimeForTheMoveDeepensOnceMore) {
    struct Case {
        const char* fen;
        int own_ms;
        std::uint64_t nodes_per_ms;
    };
    const Case cases[] = {{INITIAL, 300000, 2000}, {KIWIPETE, 60000, 5000}, {RUY_LOPEZ, 20000, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + ", " + std::to_string(c.own_ms) + " ms");
        const Printed first = timed_search(c.fen, c.own_ms, FakeClock{c.nodes_per_ms}, false).printed;
        ASSERT_GE(first.pairs.size(), 2u);
        const int stopped_at = first.ply;
        ASSERT_LT(stopped_at, KILLER_COUNT);
        const TimePair before_last = first.pairs[first.pairs.size() - 2];
        ASSERT_GT(before_last.elapsed, 0) << "the iteration before the last takes time on this clock";
        const auto forecast = static_cast<int>(std::int64_t{first.branch} * before_last.elapsed / 3);

        for (const int per_move : {forecast, forecast + 1}) {
            SCOPED_TRACE("time for the move " + std::to_string(per_move) + ", forecast " + std::to_string(forecast));
            const Printed p = timed_search(c.fen, per_move * FIRST_MOVE_DIVISOR, FakeClock{c.nodes_per_ms}, false).printed;
            ASSERT_FALSE(p.pairs.empty());
            EXPECT_EQ(p.pairs.back().per_move, per_move);
            EXPECT_EQ(p.ply, per_move > forecast ? stopped_at : stopped_at - 1);
            EXPECT_EQ(p.pairs[static_cast<std::size_t>(stopped_at - 3)].elapsed, before_last.elapsed);
        }
    }
}
