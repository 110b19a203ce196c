/*
 * Prints the console's board diagram, help and settings to standard output. The diagram is drawn
 * in two passes: the piece bitboards are first unpacked into a table of one kind per square, then
 * that table is printed row by row, with the letters coming from getPjasBokstav. Nothing here
 * changes the position or the settings.
 */
#include "game/display.h"

#include <cstdio>

#include "game/parse.h"

namespace {

constexpr const char* FRAME = "  ---------------------------------";
constexpr const char* SEPARATOR = "  |---+---+---+---+---+---+---+---|";
constexpr const char* LEGEND = "    A   B   C   D   E   F   G   H";
constexpr const char* REVERSE_VIDEO = "\x1b[7m";
constexpr const char* ATTRIBUTES_OFF = "\x1b[0m";

}  // namespace

char getPjasBokstav(int kind) {
    switch (kind) {
        case PAWN: return 'p';
        case ROOK: return 'R';
        case KNIGHT: return 'N';
        case BISHOP: return 'B';
        // The queen is shown as D, although the help text gives q for a promotion.
        case QUEEN: return 'D';
        case KING: return 'K';
        case EMPTY_SQUARE: return ' ';
        default: return '?';
    }
}

void showboard(const Board* b) {
    std::array<int, 64> kinds;
    kinds.fill(EMPTY_SQUARE);
    for (int colour = WHITE; colour <= BLACK; ++colour) {
        for (int kind = PAWN; kind <= KING; ++kind) {
            // Works on a copy, so clearing each square once it is recorded ends the loop without
            // touching the position.
            bitboard rest = b->pieces[colour][kind];
            while (rest != 0) {
                const int s = get_first_bitpos(rest);
                kinds[s] = kind;
                rest &= ~square[s];
            }
        }
    }

    std::printf("%s\n", FRAME);
    for (int rank = 8; rank >= 1; --rank) {
        // Square 0 is a8, so rank 8 prints squares 0 to 7 and rank 1 prints 56 to 63.
        const int row = 8 - rank;
        std::printf("%d ", rank);
        for (int s = 8 * row; s < 8 * row + 8; ++s) {
            std::printf("|");
            const int kind = kinds[s];
            // The test for an empty square must come first: EMPTY_SQUARE is 7, and pieces[WHITE]
            // has only the indexes 0 to 5.
            if (kind != EMPTY_SQUARE && (b->pieces[WHITE][kind] & square[s])) std::printf("%s", REVERSE_VIDEO);
            std::printf(" %c ", getPjasBokstav(kind));
            // Sent after each square, so that reverse video never runs on into the next bar.
            std::printf("%s", ATTRIBUTES_OFF);
        }
        std::printf("|\n");
        if (rank != 1) std::printf("%s\n", SEPARATOR);
    }
    std::printf("%s\n", FRAME);
    std::printf("%s\n", LEGEND);
}

void showhelp() {
    static constexpr const char* HELP[] = {
        "\nCommand:    Meaning:\n",
        "visa         Draw the board",
        "starta       Start a new game",
        "hist         Show move history",
        "inst         Show settings",
        "vitdator     Computer plays white",
        "vitman       Human plays white (default)",
        "svartdator   Computer plays black (default)",
        "svartman     Human plays black",
        "xboard       enter xboard-mode\n",
        "?            Show help",
        "help         Show help",
        "quit         Quit the program\n",
        "If you make a move, it should be written in the form",
        "e2e4 for normal moves, and a7a8[q|r|b|n] for pawn promotions.",
    };
    // Entries that carry a newline of their own leave a blank line, which sets the groups apart.
    for (const char* line : HELP) std::printf("%s\n", line);
}

void showsettings(const int* white_player, const int* black_player, const int* side_to_move,
                  const int* game_started) {
    std::printf("Vit     : %s\n", *white_player == COMPUTER ? "dator" : "människa");
    std::printf("Svart   : %s\n", *black_player == COMPUTER ? "dator" : "människa");
    std::printf("Vems tur: %s\n", *side_to_move != 0 ? "svart" : "vit");
    std::printf("Algoritm: alfa-beta beskärning (tänker %.1f drag framåt)\n", 5.0);
    if (*game_started == 0) std::printf("\nParti ej startat.\n");
}
