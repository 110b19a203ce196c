// The x86-64 processors: the baseline instruction set that every one of
// them runs has no instruction that counts the bits of a word, which those
// since 2008 have (popcnt). A function whose hot loop counts bits is
// compiled twice, once as BIT_COUNTING_COPY for those processors, and the
// copy to run is chosen once at start-up by processor_counts_bits.
#pragma once

#define BIT_COUNTING_COPY __attribute__((target("popcnt")))

// Reads the processor's feature bits (cpuid). Safe to call from the
// initialiser of a global, before the runtime library has read them itself.
inline bool processor_counts_bits() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt");
}
