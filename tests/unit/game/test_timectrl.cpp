// The game clocks and the rule that stops the search from deepening.
// No test depends on how fast it runs: a running clock is given a checkpoint
// in the past, and the expected figures are bracketed by wall-clock readings
// taken before and after the call.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/timectrl.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// A reading `ms` milliseconds before `now`, with the clocks' wrap-around.
int before(int now, std::int64_t ms) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(ms));
}

// Milliseconds from reading a to reading b, with wrap-around.
std::int64_t span(int a, int b) { return static_cast<std::uint32_t>(b) - static_cast<std::uint32_t>(a); }

class Clocks : public testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        own_time = 0;
        opp_time = 0;
        own_checkpoint_time = NOT_RUNNING;
        opp_checkpoint_time = NOT_RUNNING;
    }
};

struct TimeIsUpOutput {
    int result;
    int per_move;
    int elapsed;
    std::string text;
};

TimeIsUpOutput run_time_is_up(int movenum, int branch_factor) {
    CaptureStdout();
    const int result = time_is_up(movenum, branch_factor);
    TimeIsUpOutput out{result, 0, 0, GetCapturedStdout()};
    EXPECT_EQ(std::sscanf(out.text.c_str(), "time_per_move = %d\ntime_elapsed = %d", &out.per_move, &out.elapsed), 2)
        << out.text;
    EXPECT_EQ(out.text, "time_per_move = " + std::to_string(out.per_move) + "\ntime_elapsed = " +
                            std::to_string(out.elapsed) + "\n\n");
    return out;
}

}  // namespace

// The reading is the steady clock in milliseconds reduced to 32 bits.
TEST_F(Clocks, ReadingIsSteadyMillisecondsInThirtyTwoBits) {
    using namespace std::chrono;
    const auto epoch_ms = [] {
        return static_cast<int>(static_cast<std::uint32_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()));
    };
    const int lo = epoch_ms();
    const int reading = get_checkpoint_time();
    const int hi = epoch_ms();
    EXPECT_LE(span(lo, reading), span(lo, hi));
}

TEST_F(Clocks, StoppedClocksChargeNothing) {
    EXPECT_EQ(time_elapsed(NOT_RUNNING), 0);
    own_time = 300000;
    opp_time = 12345;
    stop_own_clock();
    stop_opp_clock();
    stop_own_clock();
    EXPECT_EQ(own_time, 300000);
    EXPECT_EQ(opp_time, 12345);
    EXPECT_EQ(own_checkpoint_time, NOT_RUNNING);
    EXPECT_EQ(opp_checkpoint_time, NOT_RUNNING);
}

// Differences are taken modulo 2^32, so a checkpoint on the far side of the
// int range, or an interval close to 2^31 ms, still comes out right.
TEST_F(Clocks, ElapsedSurvivesWrapAround) {
    const std::int64_t intervals[] = {0, 1500, std::int64_t{1} << 30, std::int64_t{INT_MAX} - 600000};
    for (std::int64_t ms : intervals) {
        const int t0 = get_checkpoint_time();
        const int elapsed = time_elapsed(before(t0, ms));
        const int t1 = get_checkpoint_time();
        EXPECT_GE(elapsed, ms) << ms;
        EXPECT_LE(elapsed, ms + span(t0, t1)) << ms;
    }
    // Checkpoints at the ends of the int range: whatever the reading is now,
    // the result is the difference taken with wrap-around.
    for (int checkpoint : {INT_MAX, INT_MAX - 1, INT_MIN, INT_MIN + 1, 0}) {
        const int t0 = get_checkpoint_time();
        const int elapsed = time_elapsed(checkpoint);
        const int t1 = get_checkpoint_time();
        const std::int64_t from_t0 = static_cast<std::uint32_t>(static_cast<std::uint32_t>(elapsed) -
                                                                static_cast<std::uint32_t>(span(checkpoint, t0)));
        EXPECT_LE(from_t0, span(t0, t1)) << checkpoint;
    }
}

TEST_F(Clocks, StopChargesTheTimeSinceStart) {
    struct Clock {
        const char* name;
        int& time;
        int& checkpoint;
        void (*start)();
        void (*stop)();
    };
    const Clock clocks[] = {{"own", own_time, own_checkpoint_time, start_own_clock, stop_own_clock},
                            {"opp", opp_time, opp_checkpoint_time, start_opp_clock, stop_opp_clock}};
    for (const Clock& c : clocks) {
        // Starting reads the wall clock.
        int t0 = get_checkpoint_time();
        c.start();
        int t1 = get_checkpoint_time();
        EXPECT_LE(span(t0, c.checkpoint), span(t0, t1)) << c.name;

        // A clock started 1.5 s ago: stopping charges that much, then stops.
        c.time = 300000;
        t0 = get_checkpoint_time();
        c.checkpoint = before(t0, 1500);
        c.stop();
        t1 = get_checkpoint_time();
        EXPECT_LE(c.time, 298500) << c.name;
        EXPECT_GE(c.time, 298500 - span(t0, t1)) << c.name;
        EXPECT_EQ(c.checkpoint, NOT_RUNNING) << c.name;

        // Restarting a running clock drops the time since the earlier start.
        c.time = 300000;
        c.checkpoint = before(get_checkpoint_time(), 100000);
        t0 = get_checkpoint_time();
        c.start();
        c.stop();
        t1 = get_checkpoint_time();
        EXPECT_GE(c.time, 300000 - span(t0, t1)) << c.name;

        // The remaining time may go negative.
        c.time = 1000;
        c.checkpoint = before(get_checkpoint_time(), 4000);
        c.stop();
        EXPECT_LE(c.time, -3000) << c.name;
    }
}

TEST_F(Clocks, DivisorStepsWithTheMoveNumber) {
    struct Case {
        int movenum;
        int divisor;
    };
    const Case cases[] = {{6, 37},  {7, 37},  {8, 36},  {40, 20}, {41, 20}, {42, 29},
                          {43, 29}, {60, 20}, {61, 20}, {62, 10}, {63, 10}, {400, 10}};
    own_time = 600000;
    for (const Case& c : cases) {
        EXPECT_EQ(time_divisor(c.movenum), c.divisor) << c.movenum;
        const TimeIsUpOutput out = run_time_is_up(c.movenum, 30);
        EXPECT_EQ(out.per_move, 600000 / c.divisor) << c.movenum;
        EXPECT_EQ(out.elapsed, 0) << c.movenum;
        EXPECT_EQ(out.result, 0) << c.movenum;
    }
}

// With the clock stopped the elapsed time is 0, so the answer turns on the
// time for the move alone: 0 >= t.
TEST_F(Clocks, TimeIsUpWithNoTimeUsed) {
    struct Case {
        int own;
        int per_move;
        int result;
    };
    const Case cases[] = {
        {300000, 8108, 0},  // five minutes at the first move
        {37, 1, 0},
        {36, 0, 1},
        {0, 0, 1},    // no game started: stop after the first iteration
        {-75, -2, 1}, // overstepped: -75 / 37 truncates toward zero
    };
    for (const Case& c : cases) {
        own_time = c.own;
        const TimeIsUpOutput out = run_time_is_up(6, 30);
        EXPECT_EQ(out.text, "time_per_move = " + std::to_string(c.per_move) + "\ntime_elapsed = 0\n\n") << c.own;
        EXPECT_EQ(out.result, c.result) << c.own;
    }
}

// A running clock: the estimate branch factor x elapsed / 3 is compared with
// the time for the move (8108 ms here).
TEST_F(Clocks, TimeIsUpWithTheClockRunning) {
    struct Case {
        int used;
        int branch_factor;
        int result;
    };
    const Case cases[] = {
        {5000, 30, 1},
        {24324, 1, 1},  // 24324 / 3 reaches 8108 exactly
        {60000, 0, 0},  // no branches, no estimate
    };
    for (const Case& c : cases) {
        own_time = 300000;
        const int t0 = get_checkpoint_time();
        own_checkpoint_time = before(t0, c.used);
        const TimeIsUpOutput out = run_time_is_up(7, c.branch_factor);
        const int t1 = get_checkpoint_time();
        EXPECT_EQ(out.per_move, 8108);
        EXPECT_GE(out.elapsed, c.used);
        EXPECT_LE(out.elapsed, c.used + span(t0, t1));
        EXPECT_EQ(out.result, c.result) << c.used << " ms, branch factor " << c.branch_factor;
        // Asking does not stop or charge the clock.
        EXPECT_EQ(own_time, 300000);
        EXPECT_EQ(own_checkpoint_time, before(t0, c.used));
    }
}

TEST_F(Clocks, ShowtimeOfStoppedClocks) {
    struct Case {
        int own;
        int opp;
        int engine_colour;
        const char* text;
    };
    const Case cases[] = {
        {65000, -1500, 0, "White: 1:5, Black: 0:-1\n"},
        {65000, -1500, 1, "White: 0:-1, Black: 1:5\n"},
        {300000, 0, 0, "White: 5:0, Black: 0:0\n"},
        {59999, 3600000, 1, "White: 60:0, Black: 0:59\n"},
        {-61000, 245000, 0, "White: -1:-1, Black: 4:5\n"},
        {-999, 1000, 1, "White: 0:1, Black: 0:0\n"},
    };
    for (const Case& c : cases) {
        own_time = c.own;
        opp_time = c.opp;
        CaptureStdout();
        showtime(c.engine_colour);
        EXPECT_EQ(GetCapturedStdout(), c.text) << c.own << " / " << c.opp;
    }
}

// A running clock shows the time up to now and keeps running.
TEST_F(Clocks, ShowtimeCountsARunningClock) {
    own_time = 300000;
    opp_time = 100000;
    const int t0 = get_checkpoint_time();
    own_checkpoint_time = before(t0, 2500);
    CaptureStdout();
    showtime(1);  // the engine plays Black
    const std::string text = GetCapturedStdout();
    const int t1 = get_checkpoint_time();
    int wm = 0, ws = 0, bm = 0, bs = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "White: %d:%d, Black: %d:%d", &wm, &ws, &bm, &bs), 4) << text;
    EXPECT_EQ(wm * 60 + ws, 100);
    EXPECT_LE(bm * 60 + bs, 297);
    EXPECT_GE(bm * 60 + bs, (297500 - span(t0, t1)) / 1000);
    EXPECT_EQ(own_time, 300000);
    EXPECT_EQ(own_checkpoint_time, before(t0, 2500));
}
