// POSIX terminals understand the escape sequences and UTF-8 already.
#include "game/console.h"

void prepare_console() {}
