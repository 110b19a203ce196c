// Every other processor the program is built for (WebAssembly, ARM): the
// compiler's own bit count is already one instruction there, so the two
// copies of a bit-counting function are the same and either may run (see
// processor/x86_64/processor.h).
#pragma once

#define BIT_COUNTING_COPY

inline bool processor_counts_bits() { return false; }
