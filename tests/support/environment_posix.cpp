/*
 * Changes the process environment through POSIX calls, replacing any existing value.
 */
#include <cstdlib>

#include "support/environment.h"

void set_environment(const char* name, const char* value) {
    if (*value == '\0') {
        unsetenv(name);
    } else {
        setenv(name, value, 1);
    }
}
