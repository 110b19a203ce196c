/*
 * Derives the time from nodes_searched and fake_clock, so resetting that counter rewinds the
 * clock.
 */
#include "fake_clock.h"

#include "game/timectrl.h"
#include "search/alfabeta.h"

FakeClock fake_clock;

int get_checkpoint_time() {
    std::int64_t ms = 1000000;
    if (fake_clock.nodes_per_ms != 0) ms += static_cast<std::int64_t>(nodes_searched / fake_clock.nodes_per_ms);
    if (nodes_searched >= fake_clock.jump_at_nodes) ms += fake_clock.jump_ms;
    // Keeps the low 32 bits, so 2147483648 wraps to -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}
