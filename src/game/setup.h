// Playing from a position given by the GUI: with "setboard" and a FEN, or
// built square by square in xboard's edit mode. A position is taken only
// when the engine can play it as if a game had reached it by moves; then it
// replaces the board, the side to move and the end of the game history.
#pragma once

#include "game/fen.h"

// Why the engine cannot play from s, or nullptr when it can: each side has
// one king and at most sixteen pieces, eight of them pawns, no pawn stands
// on the first or last rank, the side not to move is not in check, every
// castling right has its king and rook at home, and an en-passant square
// lies behind a pawn that has just made its double step.
const char* setup_fault(const GivenPosition& s);

// The castling rights that the kings and rooks on their home squares allow,
// as a position built in edit mode gets them.
void set_castling_from_placement(Board& b);

// Makes s the game's position: the board, the side to move, and a history
// that ends at s's move number with the double step that leaves the
// en-passant square, or with no move at all.
void install_setup(const GivenPosition& s, Board* b, int* side);

// A position built in edit mode, ended by ".": empty and white to begin with
// after "#", its pieces of the colour that "c" toggles.
struct EditBoard {
    Board position;
    int colour;
};

// Handles one line of edit mode: "#", "c", a piece letter and a square
// ("Pa4"), or "x" and a square to empty it. Returns false for anything else.
bool edit_line(const char* line, EditBoard& e);
