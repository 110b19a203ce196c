// Test fixtures: a Board set up from a FEN-like string, a game history in
// which the last move is an opponent's double step when the FEN names an
// en-passant square (perft is in perft.h).
#pragma once

#include <cstdint>
#include <string>

#include "board/bitboards.h"
#include "moves/genmoves.h"

// Allocates (once) and clears the game history, histpos back to the start.
void reset_history();

// Parses piece placement, side to move, castling rights and the en-passant
// square of a FEN (the move counters are optional; the half-move clock sets
// plies_to_draw to 100 minus it). When an en-passant square is given, the
// double step that made it is stored as the last history entry. Returns the
// side to move.
int setup_position(const std::string& fen, Board& b);

// Plays the moves of a text such as "e2e4 e7e5 g1f3" (coordinate notation,
// separated by spaces) from the initial position, each one in the history as
// a game records it. Returns the side to move after them, or -1 when a move
// is not one of the side's legal moves.
int setup_after_moves(const std::string& moves, Board& b);

// Every field of the two records is equal.
inline bool same_board(const Board& a, const Board& b) {
    return a.pieces == b.pieces && a.all_pieces == b.all_pieces && a.rot90_pieces == b.rot90_pieces &&
           a.rotNE_pieces == b.rotNE_pieces && a.rotNW_pieces == b.rotNW_pieces &&
           a.castling_status == b.castling_status && a.capture_bonus == b.capture_bonus &&
           a.plies_to_draw == b.plies_to_draw;
}

// Square number of a name such as "e4".
int sq(const char* name);

// Builds a Move of colour the way the engine's searches do.
Move make_move_for(const Board& b, int colour, const char* from, const char* to);
