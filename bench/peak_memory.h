// The most memory the benchmark has held in physical memory at once, as
// the system counts it: the peak resident set on POSIX systems, the peak
// working set on Windows.
#pragma once

// Kibibytes, or -1 when the system cannot say.
long long peak_resident_kib();
