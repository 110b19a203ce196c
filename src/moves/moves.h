// Making a move, check detection, legality of a move read from outside, and
// the coordinate notation of moves (e2e4, e1g1, e7e8q).
#pragma once

#include "board/bitboards.h"
#include "game/diverse.h"
#include "moves/genmoves.h"

// Copy-make: writes the position after move into out and never touches in.
// bonus is added to the mover's capture_bonus on a capture or a promotion.
void makemove(const Board& in, Board& out, int colour, Move move, int bonus);

// 1 when the king of colour is attacked, found from the king's square with
// the attack tables and the rotated occupancies (square_attacked); else 0.
// That needs no occupant on the square: a king bitboard moved alone onto a
// square the occupancy shows empty is tested there, a pawn guarding that
// square counting, as the castling test asks of its trial squares. A
// position with more than one king of colour is in check when any of them
// is attacked.
inline int in_check(const Board& b, int colour) {
    const int attacker = opponent_of(colour);
    for (bitboard rest = b.pieces[colour][KING]; rest != 0; rest &= rest - 1)
        if (square_attacked(b, attacker, get_first_bitpos(rest))) return 1;
    return 0;
}

// 1 when move is one of the generated moves of colour with the same type
// (promotions compared as queen promotions) and leaves no own king in check.
// An illegal position (the opposing king capturable) stops the program.
int legal_move(Move move, Board& b, int movenum, int colour);

// Writes the 4 or 5 characters of move into buffer (room for 6 bytes).
void move2str(const Board& b, int colour, Move move, char* buffer);

// Reads a move of colour; value is INVALID_MOVE when the text is not one.
Move str2move(const char* text, const Board& b, int colour);
