#include "game/slump.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace {

constexpr std::uint32_t RANDOM_SEED = 400;

// The state is a lagged Fibonacci sequence r[i] = r[i - 31] + r[i - 3]
// (mod 2^32) in a ring of 31 words; each number is the newest word without
// its lowest bit.
constexpr int STATE_WORDS = 31;
constexpr int SEPARATION = 3;
// Seeding discards this many numbers, so that the linear start no longer
// shows.
constexpr int WARM_UP = 10 * STATE_WORDS;

struct RandomState {
    std::array<std::uint32_t, STATE_WORDS> words{};
    int front = SEPARATION;  // the word that is updated and returned
    int rear = 0;            // the word added to it
};

constexpr std::int32_t step(RandomState& s) {
    auto& front = s.words[static_cast<std::size_t>(s.front)];
    front += s.words[static_cast<std::size_t>(s.rear)];
    const auto value = static_cast<std::int32_t>(front >> 1);
    s.front = (s.front + 1) % STATE_WORDS;
    s.rear = (s.rear + 1) % STATE_WORDS;
    return value;
}

// The words are first filled by the Park-Miller "minimal standard" generator
// (16807 x mod 2^31 - 1, by Schrage's method so that nothing overflows), as
// the C library does; its seed is the 32 bits read as a signed word, and 0
// counts as 1.
constexpr RandomState seeded(std::uint32_t seed) {
    RandomState s;
    std::int32_t word = seed == 0 ? 1 : static_cast<std::int32_t>(seed);
    s.words[0] = static_cast<std::uint32_t>(word);
    for (int i = 1; i < STATE_WORDS; ++i) {
        const std::int32_t hi = word / 127773;
        const std::int32_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0) word += 2147483647;
        s.words[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(word);
    }
    for (int i = 0; i < WARM_UP; ++i) step(s);
    return s;
}

// Before any seeding the generator runs as if seeded with 1, as the C
// library's does.
RandomState state = seeded(1);

}  // namespace

void seed_random_generator(std::uint32_t seed) { state = seeded(seed); }

std::int32_t next_random_value() { return step(state); }

void init_random_seed() {
    if (std::time(nullptr) == static_cast<std::time_t>(-1)) {
        std::perror("Kunde inte få tiden");
        return;
    }
    seed_random_generator(RANDOM_SEED);
}

// The generator is uniform over 0 to 2^31 - 1; scaling by n + 1 in 64 bits
// cannot overflow, and the quotient never reaches n + 1.
int get_random_number(int n) {
    const std::int64_t r = next_random_value();
    return static_cast<int>(r * (static_cast<std::int64_t>(n) + 1) / (std::int64_t{1} << 31));
}
