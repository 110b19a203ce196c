// Making a move, check detection, legality of a move read from outside, and
// the coordinate notation of moves (e2e4, e1g1, e7e8q).
#pragma once

#include "board/bitboards.h"
#include "game/diverse.h"
#include "moves/genmoves.h"

// Copy-make: writes the position after move into out and never touches in.
// bonus is added to the mover's capture_bonus on a capture or a promotion.
// The move is passed by reference: a record of 32 bytes passed by value is
// built on the caller's stack field by field and read back in two 16-byte
// halves, which the processor cannot forward from the narrower stores.
void makemove(const Board& in, Board& out, int colour, const Move& move, int bonus);

// The rook's squares in a castling whose king goes to king_to: from the
// corner on that side to the square the king passes over.
struct CastlingRook {
    int from;
    int to;
};
inline CastlingRook castling_rook(int king_to) {
    const bool short_side = king_to == 62 || king_to == 6;
    return short_side ? CastlingRook{king_to + 1, king_to - 1} : CastlingRook{king_to - 2, king_to + 1};
}

// Makes colour's capture move (en passant and a capturing promotion
// included) in b itself, or takes it back: a second call with the same
// arguments restores b exactly. victim is the kind of the captured piece.
// In between, b is the position makemove gives only in what a search of
// captures onto one square reads: the piece sets, each colour's plain
// occupancy, and the rotated numberings of both colours together (the
// sliders' lines), not each colour's own; castling rights, the fifty-move
// counter and the capture bonus stay as they were. That search makes and
// takes back its captures this way instead of copying the whole position
// for each.
//
// Each change is one piece leaving a square it stands on or arriving on one
// empty of its colour, so an exclusive or makes it and undoes it alike. An
// ordinary capture leaves its square occupied, so of the rotated numberings
// only the square the capturing piece left changes, and it is cleared in the
// mover's alone; en passant, which empties a third square, changes them in
// full. The move and the square bits are read before the first store: the
// compiler cannot tell that b is neither the move nor the table. The piece
// placed is chosen between two values, the move's piece read beforehand and
// the promotion table's entry: written as a choice between the two fields,
// clang reads it from a chosen address, and the caller's move, whose field
// then has an address, is kept in memory instead of in registers (in
// WebAssembly, a frame on the program's own stack at every exchange node).
// It is inlined at every call (always_inline), which clang's inliner does
// not do of itself at the exchange's two calls.
[[gnu::always_inline]] inline void toggle_capture(Board& b, int colour, const Move& move, int victim) {
    const bitboard from_bit = move.from;
    const bitboard to_bit = move.to;
    const int piece = move.piece;
    const int type = move.type;
    const int opponent = opponent_of(colour);
    const int to_sq = get_first_bitpos(to_bit);
    const int placed = (type & PROMOTION_MASK) ? promotion_piece[type & PROMOTION_MASK] : piece;
    const OccupancyBits from = occupancy_bits[get_first_bitpos(from_bit)];
    b.pieces[colour][piece] ^= from_bit;
    b.pieces[colour][placed] ^= to_bit;
    if (!(type & PASSANT_MOVE)) {
        b.pieces[opponent][victim] ^= to_bit;
        b.all_pieces[colour] ^= from_bit | to_bit;
        b.all_pieces[opponent] ^= to_bit;
        b.rot90_pieces[colour] ^= from.rot90;
        b.rotNE_pieces[colour] ^= from.rotNE;
        b.rotNW_pieces[colour] ^= from.rotNW;
        return;
    }
    const OccupancyBits to = occupancy_bits[to_sq];
    const OccupancyBits taken = occupancy_bits[colour == WHITE ? to_sq + 8 : to_sq - 8];
    b.pieces[opponent][victim] ^= taken.plain;
    b.all_pieces[colour] ^= from.plain ^ to.plain;
    b.rot90_pieces[colour] ^= from.rot90 ^ to.rot90;
    b.rotNE_pieces[colour] ^= from.rotNE ^ to.rotNE;
    b.rotNW_pieces[colour] ^= from.rotNW ^ to.rotNW;
    b.all_pieces[opponent] ^= taken.plain;
    b.rot90_pieces[opponent] ^= taken.rot90;
    b.rotNE_pieces[opponent] ^= taken.rotNE;
    b.rotNW_pieces[opponent] ^= taken.rotNW;
}

// 1 when the king of colour is attacked, found from the king's square with
// the attack tables and the rotated occupancies (square_attacked); else 0.
// That needs no occupant on the square: a king bitboard moved alone onto a
// square the occupancy shows empty is tested there, a pawn guarding that
// square counting, as the castling test asks of its trial squares. A
// position with more than one king of colour is in check when any of them
// is attacked. It is inlined at every call (always_inline), which clang
// does not do of itself in the exchange and the depth-1 node; square_attacked
// is left to the compiler, as inlined into every caller it makes the busy
// functions larger and clang's build slower.
[[gnu::always_inline]] inline int in_check(const Board& b, int colour) {
    const int attacker = opponent_of(colour);
    for (bitboard rest = b.pieces[colour][KING]; rest != 0; rest &= rest - 1)
        if (square_attacked(b, attacker, get_first_bitpos(rest))) return 1;
    return 0;
}

// 1 when move is one of the generated moves of colour with the same type
// (promotions compared as queen promotions) and leaves no own king in check.
// An illegal position (the opposing king capturable) stops the program.
int legal_move(Move move, Board& b, int movenum, int colour);

// Writes the two characters of square sq's name, such as e3, into out.
void write_square(int sq, char* out);

// Writes the 4 or 5 characters of move into buffer (room for 6 bytes).
void move2str(const Board& b, int colour, Move move, char* buffer);

// Reads a move of colour; value is INVALID_MOVE when the text is not one.
Move str2move(const char* text, const Board& b, int colour);
