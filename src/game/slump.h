// Random numbers, used only to choose among equally good moves. The generator
// is seeded with a fixed value, so every run plays the same way.
//
// The generator is the program's own: the additive feedback generator of
// the C library's random() (glibc's default, 31 words of state), which it
// reproduces number for number from the same seed. So the same moves give
// the same game on every system, whatever its C library offers (a Windows
// rand() has only 15 bits, and would make every scaled choice 0).
#pragma once

#include <cstdint>

// Seeds the generator; the clock is read only to prove it works.
void init_random_seed();

// A number from 0 to n, both included (n >= 0).
int get_random_number(int n);

// The generator itself: seeding with any 32-bit value, and the next number,
// from 0 to 2^31 - 1.
void seed_random_generator(std::uint32_t seed);
std::int32_t next_random_value();
