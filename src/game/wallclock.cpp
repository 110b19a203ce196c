// The clock behind the game clocks, apart from them so that a test can link
// a clock of its own in its place and drive the time a search sees.
//
// It is the steady (monotonic) clock, not the calendar: only differences of
// two readings are ever used, and the calendar can be set back or forward
// while the engine thinks (by NTP or by a user), which would make a search
// think for minutes or stop at once.
#include <chrono>
#include <cstdint>

#include "game/timectrl.h"

// Milliseconds on the steady clock, reduced modulo 2^32 in unsigned
// arithmetic and read back as a signed 32-bit value.
int get_checkpoint_time() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms)));
}
