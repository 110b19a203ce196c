// A clock the stopping tests drive themselves. It takes the place of the
// wall clock (this test binary links its own get_checkpoint_time), and its
// time is made of the search's own work, so a timed search plays out the
// same way on every machine: it advances one millisecond per nodes_per_ms
// nodes searched, and jumps forward by jump_ms once jump_at_nodes nodes
// have been searched.
#pragma once

#include <cstdint>
#include <limits>

struct FakeClock {
    std::uint64_t nodes_per_ms = 0;  // 0: the time does not run with the nodes
    std::uint64_t jump_at_nodes = std::numeric_limits<std::uint64_t>::max();
    std::int64_t jump_ms = 0;
};

extern FakeClock fake_clock;
