#include "game/timectrl.h"

#include <cstdio>
#include <limits>

#include "game/diverse.h"
#include "game/parse.h"

int own_time = 0;
int opp_time = 0;
int own_checkpoint_time = NOT_RUNNING;
int opp_checkpoint_time = NOT_RUNNING;

int clamp_to_int(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    return static_cast<int>(value < lo ? lo : (value > hi ? hi : value));
}

// The difference is formed with the same wrap-around as the readings.
int time_elapsed(int checkpoint) {
    if (checkpoint == NOT_RUNNING) return 0;
    const std::uint32_t diff =
        static_cast<std::uint32_t>(get_checkpoint_time()) - static_cast<std::uint32_t>(checkpoint);
    return static_cast<std::int32_t>(diff);
}

void start_own_clock() { own_checkpoint_time = get_checkpoint_time(); }
void start_opp_clock() { opp_checkpoint_time = get_checkpoint_time(); }

void stop_own_clock() {
    own_time = clamp_to_int(std::int64_t{own_time} - time_elapsed(own_checkpoint_time));
    own_checkpoint_time = NOT_RUNNING;
}

void stop_opp_clock() {
    opp_time = clamp_to_int(std::int64_t{opp_time} - time_elapsed(opp_checkpoint_time));
    opp_checkpoint_time = NOT_RUNNING;
}

// The next iteration is expected to take about branch_factor / 3 times as
// long as everything so far; it is not started when that would pass the
// time for this move.
int time_is_up(int movenum, int branch_factor) {
    const int per_move = own_time / time_divisor(movenum);
    const int elapsed = time_elapsed(own_checkpoint_time);
    std::printf("time_per_move = %d\n", per_move);
    std::printf("time_elapsed = %d\n\n", elapsed);
    return std::int64_t{branch_factor} * elapsed / 3 >= per_move ? 1 : 0;
}

ForfeitGuard forfeit_guard;

namespace {

// The share of the clock at the start of the move (nine tenths) after which
// the guard acts. The tenth that is kept covers what comes after the guard
// has acted (the search unwinding at once, the move line, the pipe to the
// interface, and the interface's own clock, which counts in centiseconds
// and runs a little ahead of ours), with room to spare even with one second
// left. It acts only after an iteration has overrun by far more than the
// time for the move, a share of at most a tenth of the clock, which
// ordinary play does not do.
constexpr std::int64_t GUARD_SHARE_NUMERATOR = 9;
constexpr std::int64_t GUARD_SHARE_DENOMINATOR = 10;

bool thinking_has_used_guard_share(int elapsed) {
    return std::int64_t{elapsed} * GUARD_SHARE_DENOMINATOR >= std::int64_t{own_time} * GUARD_SHARE_NUMERATOR;
}

}  // namespace

void arm_forfeit_guard() {
    forfeit_guard.armed = xboard_mode != 0 && own_checkpoint_time != NOT_RUNNING;
    forfeit_guard.acted = false;
    forfeit_guard.nodes_to_next_look = GUARD_LOOK_NODES;
}

void disarm_forfeit_guard() { forfeit_guard = ForfeitGuard{}; }

bool forfeit_guard_looks_at_clock() {
    forfeit_guard.nodes_to_next_look = GUARD_LOOK_NODES;
    forfeit_guard.acted = thinking_has_used_guard_share(time_elapsed(own_checkpoint_time));
    return forfeit_guard.acted;
}

void log_forfeit_guard(int completed_ply) {
    char line[128];
    std::snprintf(line, sizeof line, "Time guard: %d of %d ms used, the move of ply %d is played",
                  time_elapsed(own_checkpoint_time), own_time, completed_ply);
    debuglog(line);
}

namespace {

void print_clock(std::int64_t remaining) {
    std::printf("%d:%d", static_cast<int>(remaining / 60000), static_cast<int>((remaining / 1000) % 60));
}

}  // namespace

void showtime(int colour) {
    const std::int64_t own = std::int64_t{own_time} - time_elapsed(own_checkpoint_time);
    const std::int64_t opp = std::int64_t{opp_time} - time_elapsed(opp_checkpoint_time);
    std::printf("White: ");
    print_clock(colour == 0 ? own : opp);
    std::printf(", Black: ");
    print_clock(colour == 0 ? opp : own);
    std::printf("\n");
}
