#include <sys/resource.h>

#include "peak_memory.h"

// getrusage gives ru_maxrss in kibibytes on Linux. Where it counts nothing
// (WebAssembly) the figure stays 0, which the benchmark page recognises.
long long peak_resident_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
