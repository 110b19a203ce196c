/*
 * Appends debug entries to a log file; mode "a" keeps what earlier runs wrote there.
 */
#include "game/diverse.h"

#include <cstdio>

namespace {
constexpr const char* LOG_FILE = "log.debug";
}

void debuglog(const char* text) {
    std::FILE* log = std::fopen(LOG_FILE, "a");
    if (log == nullptr) {
        std::fprintf(stderr, "Could not open %s\n", LOG_FILE);
        return;
    }
    std::fprintf(log, "%s\n", text);
    std::fclose(log);
}
