// The program's start-up: everything that happens before the command loop.
#pragma once

// Makes the standard streams unbuffered, prepares the console
// (game/console.h), writes the separator line to the debug log, seeds the
// random numbers, builds every table and the initial position, and prints
// the banner.
void start_up();
