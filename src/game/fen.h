// A position in Forsyth-Edwards Notation, both ways: the text a GUI sends
// with "setboard" read into a board, and a board written out for the log.
// A FEN says more than the Board record holds: the side to move, the move
// number and the en-passant square are the game's, kept here beside it.
#pragma once

#include <string>

#include "board/bitboards.h"

// A position to play from, as a FEN gives it; the half-move clock is the
// board's plies_to_draw, 100 less the clock.
struct GivenPosition {
    Board position;
    int side;              // WHITE or BLACK to move
    int passant_square;    // the square a pawn has just passed over, or -1
    int movenum;           // the history position of the side's next move
};

// The largest half-move clock and move number a FEN may give: no game
// reaches them, and anything beyond would only overflow the counters.
constexpr int LARGEST_FEN_FIGURE = 9999;

// Reads the six fields of a FEN (the last two may be missing: half-move
// clock 0, move 1; move number 0 counts as 1). Returns nullptr when the text
// is a FEN, else why not; nothing is said about whether it can be played.
const char* read_fen(const char* text, GivenPosition& out);

// The FEN of the position b with colour to move at history position
// movenum, the en-passant square read from the last move of the history.
std::string write_fen(const Board& b, int colour, int movenum);

// Puts a piece of colour and kind on the empty square s, in every numbering.
void place_piece(Board& b, int colour, int kind, int s);

// Empties square s of whatever stands there, in every numbering.
void clear_square(Board& b, int s);

// The square named at p, such as e3, with p moved past the name; or -1, p
// where it was.
int read_square(const char*& p);

// The piece letter of FEN and of xboard's edit mode (upper case), or -1.
int piece_kind_of_letter(char letter);
