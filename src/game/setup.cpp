/*
 * Checks a position that came from a FEN or from edit mode, and puts it in place of the game's.
 * setup_fault has to pass before install_setup runs, because the caller then looks for a mate, and
 * that search stops the program on a position the move generator rejects. En passant travels as a
 * made-up last move in the history, not as part of the board.
 */
#include "game/setup.h"

#include "game/parse.h"
#include "moves/moves.h"

namespace {

struct Home {
    int king;
    int long_rook;
    int short_rook;
};
// Indexed by colour, in the numbering of read_square: e1, a1, h1 for White and e8, a8, h8 for
// Black.
constexpr Home HOME[2] = {{60, 56, 63}, {4, 0, 7}};

bool has(const Board& b, int colour, int kind, int s) { return (b.pieces[colour][kind] & square[s]) != 0; }

// The double step that passed over s, made by the side that is not to move.
struct DoubleStep {
    int from;
    int to;
};
// With White to move, Black made the step: over e6, square 20, the pawn went from 12, e7, to 28,
// e5.
DoubleStep double_step_over(int s, int side) {
    return side == WHITE ? DoubleStep{s - 8, s + 8} : DoubleStep{s + 8, s - 8};
}

const char* castling_fault(const Board& b) {
    for (int c = WHITE; c <= BLACK; ++c) {
        const int rights = b.castling_status[c];
        if (rights == 0) continue;
        if (!has(b, c, KING, HOME[c].king)) return "a castling right without the king on its square";
        if ((rights & LONG_CASTLING_OK) && !has(b, c, ROOK, HOME[c].long_rook))
            return "a castling right without the rook in its corner";
        if ((rights & SHORT_CASTLING_OK) && !has(b, c, ROOK, HOME[c].short_rook))
            return "a castling right without the rook in its corner";
    }
    return nullptr;
}

const char* passant_fault(const GivenPosition& s) {
    if (s.passant_square < 0) return nullptr;
    const int mover = s.side == WHITE ? BLACK : WHITE;  // who made the double step
    const bitboard passed = square[s.passant_square];
    const bitboard passed_rank = mover == WHITE ? pawn_passantrow[WHITE] << 8 : pawn_passantrow[BLACK] >> 8;
    // The rank is tested before the step is worked out, since on an edge rank s - 8 or s + 8 would
    // leave the board.
    if (!(passed & passed_rank)) return "the en passant square is not on the rank a double step passes";
    const DoubleStep step = double_step_over(s.passant_square, s.side);
    const Board& b = s.position;
    const bitboard occupied = b.all_pieces[WHITE] | b.all_pieces[BLACK];
    if (!has(b, mover, PAWN, step.to) || (occupied & (passed | square[step.from])))
        return "no pawn can have passed the en passant square";
    return nullptr;
}

}  // namespace

const char* setup_fault(const GivenPosition& s) {
    const Board& b = s.position;
    for (int c = WHITE; c <= BLACK; ++c) {
        if (bitcount(b.pieces[c][KING]) != 1) return "a side does not have one king";
        if (bitcount(b.all_pieces[c]) > 16) return "a side has more than sixteen pieces";
        if (bitcount(b.pieces[c][PAWN]) > 8) return "a side has more than eight pawns";
        if (b.pieces[c][PAWN] & (pawn_lastrow[WHITE] | pawn_lastrow[BLACK])) return "a pawn on the first or last rank";
    }
    // Otherwise the side to move could capture the king.
    if (in_check(b, s.side == WHITE ? BLACK : WHITE)) return "the side not to move is in check";
    if (const char* fault = castling_fault(b)) return fault;
    return passant_fault(s);
}

void set_castling_from_placement(Board& b) {
    for (int c = WHITE; c <= BLACK; ++c) {
        // An edited position starts as a copy of the game's board, so old rights must go before
        // new ones are set.
        b.castling_status[c] = 0;
        if (!has(b, c, KING, HOME[c].king)) continue;
        if (has(b, c, ROOK, HOME[c].long_rook)) b.castling_status[c] |= LONG_CASTLING_OK;
        if (has(b, c, ROOK, HOME[c].short_rook)) b.castling_status[c] |= SHORT_CASTLING_OK;
    }
}

void install_setup(const GivenPosition& s, Board* b, int* side) {
    *b = s.position;
    *side = s.side;
    // The history keeps its reserve of free entries above the new position
    // for the search's move stack.
    if (s.movenum >= hlistsize - (HISTORY_RESERVE - 1))
        hlistsize = change_list_size(historik, s.movenum + HISTORY_RESERVE + HISTORY_GROWTH);
    // The storage has grown by now if it had to, so the entry below histpos can be written.
    histpos = s.movenum;
    // En passant is read from the last move of the history: the double step
    // over the FEN's square, or no move, which allows none.
    Move last{};
    if (s.passant_square >= 0) {
        const DoubleStep step = double_step_over(s.passant_square, s.side);
        // write_fen recognises this as a pawn's double step and gives the same en passant square
        // back.
        last = Move{square[step.from], square[step.to], PAWN, NORMAL_MOVE, 0};
    }
    (*historik)[histpos - 1] = last;
}

bool edit_line(const char* line, EditBoard& e) {
    if (line[0] == '#' && line[1] == '\0') {
        e.position = Board{};
        e.position.plies_to_draw = 100;
        return true;
    }
    if (line[0] == 'c' && line[1] == '\0') {
        e.colour = e.colour == WHITE ? BLACK : WHITE;
        return true;
    }
    // An empty line has nothing after its terminator, so it must be refused before line + 1 is
    // read.
    if (line[0] == '\0') return false;
    const char* name = line + 1;
    const int s = read_square(name);
    // Lines refused here or just below leave the edited position untouched, as the square is
    // cleared only later.
    if (s < 0 || *name != '\0') return false;
    const int kind = piece_kind_of_letter(line[0]);
    if (kind < 0 && line[0] != 'x' && line[0] != 'X') return false;
    // Whatever stood on the square goes first, so that a square never holds
    // two pieces.
    clear_square(e.position, s);
    // The colour comes from the last "c" line, not from the letter's case; for x, kind is -1 and
    // the square stays empty.
    if (kind >= 0) place_piece(e.position, e.colour, kind, s);
    return true;
}
