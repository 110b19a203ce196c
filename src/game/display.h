// The console's texts besides the move dialogue: the board diagram, the
// piece letters, the help text and the settings.
#pragma once

#include "board/bitboards.h"

// Kind of an empty square in the diagram's working table.
constexpr int EMPTY_SQUARE = 7;

// The diagram, rank 8 at the top. White pieces are shown in reverse video,
// black ones plainly, both with the same letter.
void showboard(const Board* b);

// Letter of a piece kind: p R N B D K, a blank for an empty square, ? else.
char getPjasBokstav(int kind);

void showhelp();

// The settings in Swedish; the arguments are only read.
void showsettings(const int* white_player, const int* black_player, const int* side_to_move,
                  const int* game_started);
