#include <sys/resource.h>

#include "peak_memory.h"

// getrusage gives ru_maxrss in kibibytes on Linux.
long long peak_resident_kib() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return -1;
    return usage.ru_maxrss;
}
