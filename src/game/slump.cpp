#include "game/slump.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
constexpr unsigned RANDOM_SEED = 400;
}

void init_random_seed() {
    if (std::time(nullptr) == static_cast<std::time_t>(-1)) {
        std::perror("Kunde inte få tiden");
        return;
    }
    srandom(RANDOM_SEED);
}

// random() is uniform over 0 to 2^31 - 1; scaling by n + 1 in 64 bits cannot
// overflow, and the quotient never reaches n + 1.
int get_random_number(int n) {
    const std::int64_t r = random();
    return static_cast<int>(r * (static_cast<std::int64_t>(n) + 1) / (std::int64_t{1} << 31));
}
