// Random numbers, used only to choose among equally good moves. The generator
// is seeded with a fixed value, so every run plays the same way.
#pragma once

// Seeds the generator; the clock is read only to prove it works.
void init_random_seed();

// A number from 0 to n, both included (n >= 0).
int get_random_number(int n);
