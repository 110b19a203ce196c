// The two game clocks, the engine's ("own") and its opponent's ("opp"), and
// the rule that tells the search whether another iteration fits into the
// time for this move. Times are milliseconds and may go negative; nothing
// forfeits on time.
#pragma once

#include <cstdint>

constexpr int NOT_RUNNING = -1;

extern int own_time;
extern int opp_time;
extern int own_checkpoint_time;
extern int opp_checkpoint_time;

// Steady-clock milliseconds kept in 32 bits. The value wraps around; only
// differences of two readings are used.
int get_checkpoint_time();

// Milliseconds since the checkpoint, 0 for NOT_RUNNING.
int time_elapsed(int checkpoint);

void start_own_clock();
void start_opp_clock();
void stop_own_clock();
void stop_opp_clock();

// The number of moves among which the remaining time is shared, from the
// history position of the move being chosen. Inline, so that the UCI front,
// which sets the engine's clock to get a time for the move, reads the same
// rule without linking the engine.
inline int time_divisor(int movenum) {
    if (movenum <= 41) return 40 - movenum / 2;
    if (movenum <= 61) return 50 - movenum / 2;
    return 10;
}

// 1 when the search must not start another iteration. Prints the time for
// this move and the time used so far.
int time_is_up(int movenum, int branch_factor);

// The guard against losing on the interface's clock. The search deepens
// only between iterations, when time_is_up says the next one fits, and an
// iteration once started runs to its end. The forecast behind that decision
// can still be badly wrong, and an xboard interface forfeits a game whose
// clock runs out. So in xboard mode, once an iteration has completed, the
// next one is broken off when the thinking for this move has used nine
// tenths of the time that was left when it began, and the move of the last
// completed iteration is played. At the console nothing forfeits and the
// guard is never armed.
struct ForfeitGuard {
    bool armed = false;
    bool acted = false;
    int nodes_to_next_look = 0;
};
extern ForfeitGuard forfeit_guard;

// The clock is read once every this many nodes: well under a millisecond
// of search.
constexpr int GUARD_LOOK_NODES = 4096;

// Called after each completed iteration that the search goes beyond.
void arm_forfeit_guard();
// Called when the search returns its move.
void disarm_forfeit_guard();
// Reads the clock for the guard; sets forfeit_guard.acted when it acts.
bool forfeit_guard_looks_at_clock();
// Writes the guard's action to the debug log; completed_ply is the depth of
// the iteration whose move is played.
void log_forfeit_guard(int completed_ply);

// Asked at every node of the search: true once the guard has acted, after
// which the search returns at once from every node.
inline bool forfeit_guard_acts() {
    if (!forfeit_guard.armed) return false;
    if (forfeit_guard.acted) return true;
    if (--forfeit_guard.nodes_to_next_look > 0) return false;
    return forfeit_guard_looks_at_clock();
}

// Prints both clocks; colour is the engine's colour.
void showtime(int colour);

// Clamps a 64-bit figure into the range of the clocks' int.
int clamp_to_int(std::int64_t value);
