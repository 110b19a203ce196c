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

// Wall-clock milliseconds kept in 32 bits. The value wraps around; only
// differences of two readings are used.
int get_checkpoint_time();

// Milliseconds since the checkpoint, 0 for NOT_RUNNING.
int time_elapsed(int checkpoint);

void start_own_clock();
void start_opp_clock();
void stop_own_clock();
void stop_opp_clock();

// The number of moves among which the remaining time is shared, from the
// history position of the move being chosen.
int time_divisor(int movenum);

// 1 when the search must not start another iteration. Prints the time for
// this move and the time used so far.
int time_is_up(int movenum, int branch_factor);

// Prints both clocks; colour is the engine's colour.
void showtime(int colour);

// Clamps a 64-bit figure into the range of the clocks' int.
int clamp_to_int(std::int64_t value);
