#include "game/timectrl.h"

#include <cstdio>
#include <ctime>
#include <limits>

int own_time = 0;
int opp_time = 0;
int own_checkpoint_time = NOT_RUNNING;
int opp_checkpoint_time = NOT_RUNNING;

int clamp_to_int(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    return static_cast<int>(value < lo ? lo : (value > hi ? hi : value));
}

// Seconds since the epoch times 1000 plus the milliseconds, reduced modulo
// 2^32 in unsigned arithmetic and read back as a signed 32-bit value.
int get_checkpoint_time() {
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                    static_cast<std::uint64_t>(now.tv_nsec / 1000000);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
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

int time_divisor(int movenum) {
    if (movenum <= 41) return 40 - movenum / 2;
    if (movenum <= 61) return 50 - movenum / 2;
    return 10;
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
