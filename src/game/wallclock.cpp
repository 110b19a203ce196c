// The wall clock behind the game clocks, apart from them so that a test can
// link a clock of its own in its place and drive the time a search sees.
#include <cstdint>
#include <ctime>

#include "game/timectrl.h"

// Seconds since the epoch times 1000 plus the milliseconds, reduced modulo
// 2^32 in unsigned arithmetic and read back as a signed 32-bit value.
int get_checkpoint_time() {
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                    static_cast<std::uint64_t>(now.tv_nsec / 1000000);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}
