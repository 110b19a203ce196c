// The process's counters through kernel32's K32GetProcessMemoryInfo
// (PSAPI_VERSION 2), so the benchmark needs no psapi.dll.
#define WIN32_LEAN_AND_MEAN
#define PSAPI_VERSION 2
#include <windows.h>
#include <psapi.h>

#include "peak_memory.h"

long long peak_resident_kib() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) == 0) return -1;
    return static_cast<long long>(counters.PeakWorkingSetSize / 1024);
}
