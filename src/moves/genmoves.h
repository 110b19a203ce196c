// The move record, move classification and pseudo-legal move generation.
//
// Generation lists, for every piece of one side, the squares it may move to
// by its own rules, without asking whether the mover's king is left in
// check; legality is settled by making the move and asking in_check. Only
// castling is tested in full here. A side that could capture the opposing
// king reveals that the previous move was illegal, and the generator says so.
#pragma once

#include "board/bitboards.h"
#include "game/diverse.h"

// Move-type bits.
constexpr int NORMAL_MOVE = 1;
constexpr int CAPTURE_MOVE = 2;
constexpr int CASTLING_MOVE = 4;
constexpr int PASSANT_MOVE = 8;
constexpr int QUEEN_PROMOTION_MOVE = 16;
constexpr int ROOK_PROMOTION_MOVE = 32;
constexpr int BISHOP_PROMOTION_MOVE = 64;
constexpr int KNIGHT_PROMOTION_MOVE = 128;
constexpr int PROMOTION_MASK = 0xf0;

// value of a text that is not a move.
constexpr int INVALID_MOVE = -99;

// A move names its squares by single-bit bitboards. A castling move is the
// king's; an en-passant capture goes to the empty square behind the pawn.
struct Move {
    bitboard from;
    bitboard to;
    int piece;
    int type;
    int value;
};

// The moves of one piece: every square of targets is a destination.
struct PieceMoves {
    bitboard from;
    bitboard targets;
    int piece;
};

// Room every caller provides: one entry per piece at most.
constexpr int MOVE_LIST_SIZE = 16;

// The type of a generated move. They are inline: the searches classify
// every move they try, and inlined into a pass that knows whether its moves
// capture, most of the tests fold away.
inline int get_othermove_movetype(const Board& b, int colour, bitboard to) {
    return (to & b.all_pieces[opponent_of(colour)]) ? CAPTURE_MOVE : NORMAL_MOVE;
}

// A diagonal step onto an empty square can only be en passant.
inline int get_pawnmove_movetype(const Board& b, int colour, int from_square, bitboard to) {
    const bool last_rank = (to & pawn_lastrow[colour]) != 0;
    if (to & b.all_pieces[opponent_of(colour)]) return last_rank ? CAPTURE_MOVE | QUEEN_PROMOTION_MOVE : CAPTURE_MOVE;
    if (to & attack.pawn[colour][from_square])
        return last_rank ? CAPTURE_MOVE | PASSANT_MOVE | QUEEN_PROMOTION_MOVE : CAPTURE_MOVE | PASSANT_MOVE;
    return last_rank ? NORMAL_MOVE | QUEEN_PROMOTION_MOVE : NORMAL_MOVE;
}

// A king on its starting square moving two files is castling; whether the
// move exists at all was decided by the generator.
inline int get_kingmove_movetype(const Board& b, int colour, bitboard to) {
    if (to & b.all_pieces[opponent_of(colour)]) return CAPTURE_MOVE;
    if (colour == WHITE && (b.pieces[WHITE][KING] & square[60])) {
        if (to == square[62] || to == square[58]) return CASTLING_MOVE;
    }
    if (colour == BLACK && (b.pieces[BLACK][KING] & square[4])) {
        if (to == square[6] || to == square[2]) return CASTLING_MOVE;
    }
    return NORMAL_MOVE;
}

inline int get_movetype(const Board& b, int colour, int from_square, int piece, bitboard to) {
    switch (piece) {
        case PAWN: return get_pawnmove_movetype(b, colour, from_square, to);
        case KING: return get_kingmove_movetype(b, colour, to);
        default: return get_othermove_movetype(b, colour, to);
    }
}

// The lowest square of a non-empty bitboard, as a bitboard: target sets are
// walked from a8 towards h1 by taking it and clearing it.
inline bitboard lowest_square(bitboard b) { return b & (~b + 1); }

// The move of a list entry's piece to one of its targets, with its type
// worked out from the position and value 0; from_square is the entry's
// origin as a number.
inline Move entry_move(const Board& b, int colour, const PieceMoves& entry, int from_square, bitboard to) {
    return Move{entry.from, to, entry.piece, get_movetype(b, colour, from_square, entry.piece, to), 0};
}

// Fills list and count with the pseudo-legal moves of colour and returns 0;
// returns -1 as soon as a piece of colour attacks the opposing king. The
// history entry movenum - 1 is read as the last move, for en passant.
int generate_moves_ny(const Board& b, int colour, int movenum, PieceMoves* list, int& count);

// The first and last ranks. A pawn there is reported by the generator,
// before any move.
constexpr bitboard EDGE_RANKS = 0xFF000000000000FFULL;

// generate_moves_ny in its two halves, for a search that may not need the
// second: the pawns' entries, then those of the other pieces. Each appends
// to list from count on and returns false, at once, when a piece reaches
// the opposing king.
bool generate_pawn_entries(const Board& b, int colour, int movenum, PieceMoves* list, int& count);
bool generate_piece_entries(const Board& b, int colour, PieceMoves* list, int& count);

// Fills list and count with the pieces of colour that can move to target,
// each with target as its only destination, in the order of
// generate_moves_ny: kinds from PAWN to KING, squares from the lowest up.
// target must hold an opposing piece (the quiescence search follows only
// captures onto it). Then no pawn push, en passant or castling ends there,
// and every other move onto it is a capture, which the attack tables read
// from target's side find: each of these relations is symmetric.
void generate_captures_onto(const Board& b, int colour, bitboard target, PieceMoves* list, int& count);

bitboard generate_pawnmoves(const Board& b, int colour, int movenum, int sq);

// The pawns of colour that can move onto an empty square of squares by a
// step or by en passant (squares holds no piece of colour's opponent).
bitboard pawns_moving_onto(const Board& b, int colour, int movenum, bitboard squares);
bitboard generate_kingmoves(const Board& b, int colour, int sq);

// Squares reached from sq along one line, up to and including the first
// piece of either colour. The rank of sq is byte sq / 8 of the plain
// numbering and its file byte sq % 8 of the 90-degree one; a diagonal's
// place is read from diagonal_index.
inline bitboard rank_reach(const Board& b, int sq) {
    const bitboard occ = b.all_pieces[WHITE] | b.all_pieces[BLACK];
    return attack.hslider[sq][(occ >> (sq & 56)) & 255];
}

inline bitboard file_reach(const Board& b, int sq) {
    const bitboard occ = b.rot90_pieces[WHITE] | b.rot90_pieces[BLACK];
    return attack.vslider[sq][(occ >> ((sq & 7) * 8)) & 255];
}

inline bitboard NEdiag_reach(const Board& b, int sq) {
    const bitboard occ = b.rotNE_pieces[WHITE] | b.rotNE_pieces[BLACK];
    const DiagonalIndex& at = diagonal_index[sq];
    return attack.sliderNE[sq][(occ >> at.ne_shift) & at.ne_mask];
}

inline bitboard NWdiag_reach(const Board& b, int sq) {
    const bitboard occ = b.rotNW_pieces[WHITE] | b.rotNW_pieces[BLACK];
    const DiagonalIndex& at = diagonal_index[sq];
    return attack.sliderNW[sq][(occ >> at.nw_shift) & at.nw_mask];
}

inline bitboard line_reach(const Board& b, int sq) { return rank_reach(b, sq) | file_reach(b, sq); }

inline bitboard diagonal_reach(const Board& b, int sq) { return NEdiag_reach(b, sq) | NWdiag_reach(b, sq); }

// The same lines without the mover's own pieces.
inline bitboard generate_horizontal_moves(const Board& b, int colour, int sq) {
    return rank_reach(b, sq) & ~b.all_pieces[colour];
}

inline bitboard generate_vertical_moves(const Board& b, int colour, int sq) {
    return file_reach(b, sq) & ~b.all_pieces[colour];
}

inline bitboard generate_NEdiag_moves(const Board& b, int colour, int sq) {
    return NEdiag_reach(b, sq) & ~b.all_pieces[colour];
}

inline bitboard generate_NWdiag_moves(const Board& b, int colour, int sq) {
    return NWdiag_reach(b, sq) & ~b.all_pieces[colour];
}

inline bitboard generate_knight_moves(const Board& b, int colour, int sq) {
    return attack.knight[sq] & ~b.all_pieces[colour];
}

inline bitboard generate_rook_moves(const Board& b, int colour, int sq) {
    return line_reach(b, sq) & ~b.all_pieces[colour];
}

inline bitboard generate_bishop_moves(const Board& b, int colour, int sq) {
    return diagonal_reach(b, sq) & ~b.all_pieces[colour];
}

// True when a piece of attacker could capture on sq by its own rules, sq's
// own occupant aside. Each of these relations is symmetric, so they are read
// from sq's side: the pawns of attacker that capture onto sq stand on the
// squares a pawn of the other colour would capture from sq, and a slider's
// line from sq stops at the first piece of either colour, which is an
// attacker when it is a slider of that line's kind. The empty-board lines
// reject most positions before any slider lookup.
inline bool square_attacked(const Board& b, int attacker, int sq) {
    const auto& their = b.pieces[attacker];
    if ((their[PAWN] & attack.pawn[opponent_of(attacker)][sq]) | (their[KNIGHT] & attack.knight[sq]) |
        (their[KING] & attack.king[sq]))
        return true;
    const bitboard lines = their[ROOK] | their[QUEEN];
    if ((lines & empty_board_lines[sq]) && (line_reach(b, sq) & lines)) return true;
    const bitboard diagonals = their[BISHOP] | their[QUEEN];
    return (diagonals & empty_board_diagonals[sq]) && (diagonal_reach(b, sq) & diagonals);
}

// The pieces of colour that can capture onto square t, by kind, and all of
// them together; t holds an opposing piece (see generate_captures_onto). A
// slider from t, stopping at the first piece of either colour, reaches
// exactly the pieces that reach t along the same line.
struct Capturers {
    std::array<bitboard, 6> of_kind;
    bitboard any;
};

// It is inlined at every call (always_inline): clang's inliner otherwise
// keeps it out of the exchange and the depth-1 node, and the record comes
// back through memory, each set read back from there.
[[gnu::always_inline]] inline Capturers capturers_onto(const Board& b, int colour, int t) {
    const auto& own = b.pieces[colour];
    // The empty-board lines tell, before any slider lookup, whether a slider
    // of colour stands on a line through t at all.
    const bitboard line_movers = own[ROOK] | own[QUEEN];
    const bitboard diagonal_movers = own[BISHOP] | own[QUEEN];
    const bitboard lines = (line_movers & empty_board_lines[t]) ? line_reach(b, t) : 0;
    const bitboard diagonals = (diagonal_movers & empty_board_diagonals[t]) ? diagonal_reach(b, t) : 0;
    Capturers c{{own[PAWN] & attack.pawn[opponent_of(colour)][t], own[ROOK] & lines, own[KNIGHT] & attack.knight[t],
                 own[BISHOP] & diagonals, own[QUEEN] & (lines | diagonals), own[KING] & attack.king[t]},
                0};
    c.any = c.of_kind[PAWN] | c.of_kind[ROOK] | c.of_kind[KNIGHT] | c.of_kind[BISHOP] | c.of_kind[QUEEN] |
            c.of_kind[KING];
    return c;
}

// The squares the piece of kind on sq attacks, a pawn's captures only,
// without regard to what stands on them.
inline bitboard attacks_from(const Board& b, int colour, int kind, int sq) {
    switch (kind) {
        case PAWN: return attack.pawn[colour][sq];
        case ROOK: return line_reach(b, sq);
        case KNIGHT: return attack.knight[sq];
        case BISHOP: return diagonal_reach(b, sq);
        case QUEEN: return line_reach(b, sq) | diagonal_reach(b, sq);
        default: return attack.king[sq];
    }
}

// Search ordering: mode 0 captures inside mask, 1 non-captures inside mask,
// 2 captures outside it, 3 non-captures outside it. A capture is a target
// holding an opposing piece, so en passant and castling count as quiet.
// pass_squares is the set of squares a mode keeps, the same for every list
// entry, so a search pass works it out once.
inline bitboard pass_squares(int mode, bitboard mask, const Board& b, int colour) {
    const bitboard opponent = b.all_pieces[opponent_of(colour)];
    return ((mode & 1) ? ~opponent : opponent) & (mode < 2 ? mask : ~mask);
}

inline bitboard get_pruned_targets(bitboard targets, int mode, bitboard mask, const Board& b, int colour) {
    return targets & pass_squares(mode, mask, b, colour);
}
