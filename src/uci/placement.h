// Where the pieces stand, as a FEN's first field shows it, for the
// interfaces that send the position of a game as a FEN (Scid's serious
// game does, move after move) rather than as the initial position and the
// moves. The engine can start only from the initial position, so the front
// finds the move that leads from the game it knows to the FEN it is sent
// and sends the engine that move. No rule is tested here: the engine
// judges every move it is sent.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// Square 0 is a8, 7 h8, 56 a1, 63 h1; '.' is an empty square, the other
// characters the FEN's piece letters (upper case White).
using Placement = std::array<char, 64>;

Placement initial_placement();

// Reads a FEN's first field; false when it is not eight ranks of eight.
bool read_placement(std::string_view field, Placement& placement);

// Makes a move in coordinate notation as it is made on a board: a king's
// two-square step from e1 or e8 castles, a pawn's diagonal step to an empty square takes
// en passant, a fifth letter promotes.
void make_placement_move(Placement& placement, std::string_view move);

// The placements from the initial position along moves: element k is the
// placement after the first k moves.
std::vector<Placement> placements_along(const std::vector<std::string>& moves);

// The one move of the side to move that turns before into after, "" when
// there is none.
std::string move_between(const Placement& before, const Placement& after, bool white_moves);
