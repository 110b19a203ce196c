/*
 * Runs start-up to completion before the command loop, because parse and the commands it handles
 * work on the board and the tables that set_bitboards builds.
 */
#include "game/chess.h"

#include <cstdio>

#include "board/bitboards.h"
#include "game/console.h"
#include "game/diverse.h"
#include "game/parse.h"
#include "game/slump.h"

void start_up() {
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    prepare_console();
    debuglog("------------------------------");
    init_random_seed();
    set_bitboards();
    std::printf("\nThis is Vidro v. 0.25 RK\n");
    std::printf("\nType 'help' for a list of commands.\n");
}

int main() {
    start_up();
    parse();
    return 0;
}
