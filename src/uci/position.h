// The front's own board: a position as a FEN gives it, the legal moves in
// it and the position after one of them. The front judges with it every
// move the interface sends and every move the engine answers, and writes
// the FEN of the position the engine is to set up. It knows the rules of
// moving and nothing of the engine's search.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// Square 0 is a8, 7 h8, 56 a1, 63 h1; '.' is an empty square, the other
// characters the FEN's piece letters (upper case White).
struct Position {
    std::array<char, 64> squares{};
    bool white_to_move = true;
    // The castling rights, in the FEN's order: K, Q, k, q.
    std::array<bool, 4> castling{};
    int en_passant = -1;  // the square a pawn passed over in the last move, -1 none
    int halfmove_clock = 0;
    int move_number = 1;
};

Position initial_position();

// Reads a FEN of four to six fields (the half-move clock and the move number
// may be missing: 0 and 1). Its form is judged, problem says what is wrong
// when it returns false; castling rights without their king and rook on
// their squares, and an en passant square no double step passed, are
// dropped.
bool read_fen(std::string_view fen, Position& position, std::string& problem);
std::string write_fen(const Position& position);

// The legal moves of the side to move, in coordinate notation, a
// promotion with its lower-case letter.
std::vector<std::string> legal_moves(const Position& position);
bool is_legal(const Position& position, std::string_view move);

// Makes a legal move.
void make_move(Position& position, std::string_view move);
