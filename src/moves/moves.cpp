/*
 * Applies chess moves to positions, tests a move from outside for legality, and turns moves into
 * coordinate text and back. str2move works out a move's type from the board alone; legal_move then
 * looks for that move among the generated ones, makes it on a scratch position with makemove, and
 * asks in_check about the mover's king. Squares are numbered from a8 = 0 to h1 = 63, so White's
 * pawns move towards lower numbers. A square's occupant is recorded in a piece set and in four
 * occupancy numberings, and makemove must keep them all in agreement.
 */
#include "moves/moves.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/diverse.h"
#include "game/parse.h"

namespace {

// Clears or sets square q in all four numberings of a colour's occupancy.
inline void clear_occupancy(Board& b, int colour, int q) {
    const OccupancyBits& bits = occupancy_bits[q];
    b.all_pieces[colour] &= ~bits.plain;
    b.rot90_pieces[colour] &= ~bits.rot90;
    b.rotNE_pieces[colour] &= ~bits.rotNE;
    b.rotNW_pieces[colour] &= ~bits.rotNW;
}

inline void set_occupancy(Board& b, int colour, int q) {
    const OccupancyBits& bits = occupancy_bits[q];
    b.all_pieces[colour] |= bits.plain;
    b.rot90_pieces[colour] |= bits.rot90;
    b.rotNE_pieces[colour] |= bits.rotNE;
    b.rotNW_pieces[colour] |= bits.rotNW;
}

// out = in, member by member: copies of 48 bytes or less are made in
// registers in WebAssembly too, where a copy of the whole record is a call
// of memory.copy. The binding names Board's eight members: a ninth, which
// copy_position would not copy, stops the compilation here.
inline void copy_position(const Board& in, Board& out) {
    [[maybe_unused]] const auto& [pieces, all, rot90, rotNE, rotNW, castling, bonus, plies] = in;
    out.pieces[WHITE] = in.pieces[WHITE];
    out.pieces[BLACK] = in.pieces[BLACK];
    out.all_pieces = in.all_pieces;
    out.rot90_pieces = in.rot90_pieces;
    out.rotNE_pieces = in.rotNE_pieces;
    out.rotNW_pieces = in.rotNW_pieces;
    out.castling_status = in.castling_status;
    out.capture_bonus = in.capture_bonus;
    out.plies_to_draw = in.plies_to_draw;
}

// A rook corner of colour losing its rook, by a move or a capture, takes
// the matching castling right with it.
void clear_corner_right(Board& b, int colour, int q) {
    // With a8 as 0, White's corners are a1 = 56 and h1 = 63, Black's a8 = 0 and h8 = 7. Any other
    // square, or a right already gone, leaves the status as it was.
    const int long_corner = colour == WHITE ? 56 : 0;
    const int short_corner = colour == WHITE ? 63 : 7;
    if (q == long_corner) b.castling_status[colour] &= ~LONG_CASTLING_OK;
    if (q == short_corner) b.castling_status[colour] &= ~SHORT_CASTLING_OK;
}

}  // namespace

void makemove(const Board& in, Board& out, int colour, const Move& m, int bonus) {
    // The move's fields are read before the first store: out could be the
    // move's own memory as far as the compiler knows.
    const Move move = m;
    copy_position(in, out);
    const int opponent = opponent_of(colour);
    const int from_sq = get_first_bitpos(move.from);
    const int to_sq = get_first_bitpos(move.to);

    if (move.type & CAPTURE_MOVE) {
        // A capture or a pawn move restarts the count of 100 half-moves; line by line below, every
        // other move takes one off, and the search scores a draw at zero.
        out.plies_to_draw = 100;
        out.capture_bonus[colour] += bonus;
        if (move.type & PASSANT_MOVE) {
            // The pawn taken en passant stands one rank behind the destination: White's e5d6
            // arrives on 19 and removes the pawn on 27, d5.
            const int victim = colour == WHITE ? to_sq + 8 : to_sq - 8;
            out.pieces[opponent][PAWN] &= ~square[victim];
            clear_occupancy(out, opponent, victim);
        } else {
            clear_occupancy(out, opponent, to_sq);
            // The move does not record what it captures, so the opponent's sets are searched; a
            // square holds one piece, so the first hit ends the search.
            for (int kind = PAWN; kind <= KING; ++kind) {
                if (out.pieces[opponent][kind] & move.to) {
                    out.pieces[opponent][kind] &= ~move.to;
                    break;
                }
            }
            // Called whatever kind was captured, since after a capture on a corner the opponent
            // has no rook there to castle with.
            clear_corner_right(out, opponent, to_sq);
        }
    } else if (move.piece == PAWN) {
        out.plies_to_draw = 100;
    } else {
        out.plies_to_draw -= 1;
    }

    out.pieces[colour][move.piece] &= ~move.from;
    // The pawn has already left its set, so a promotion only adds the new piece to the set of its
    // own kind.
    if (move.type & PROMOTION_MASK) {
        out.pieces[colour][promotion_piece[move.type & PROMOTION_MASK]] |= move.to;
        // A capturing promotion received the bonus in the capture branch; this test keeps it from
        // being added twice.
        if (!(move.type & CAPTURE_MOVE)) out.capture_bonus[colour] += bonus;
    } else {
        out.pieces[colour][move.piece] |= move.to;
    }
    clear_occupancy(out, colour, from_sq);
    set_occupancy(out, colour, to_sq);

    if (move.piece == ROOK) clear_corner_right(out, colour, from_sq);
    if (move.piece == KING) out.castling_status[colour] &= ~(LONG_CASTLING_OK | SHORT_CASTLING_OK);

    // The king has been moved above like any other piece, so only the rook is left: for e1g1 it
    // goes from 63 to 61.
    if (move.type & CASTLING_MOVE) {
        const CastlingRook rook = castling_rook(to_sq);
        out.pieces[colour][ROOK] = (out.pieces[colour][ROOK] & ~square[rook.from]) | square[rook.to];
        clear_occupancy(out, colour, rook.from);
        set_occupancy(out, colour, rook.to);
        // An assignment of the whole status, so it must come after the king's rights are cleared
        // above.
        out.castling_status[colour] = CASTLED;
    }
}

int legal_move(Move move, Board& b, int movenum, int colour) {
    int wanted = move.type;
    // Which piece the pawn becomes cannot change whether the mover's own king is exposed, so e7e8n
    // is looked up as e7e8q.
    if (wanted & PROMOTION_MASK) wanted = (wanted & ~PROMOTION_MASK) | QUEEN_PROMOTION_MOVE;

    PieceMoves list[MOVE_LIST_SIZE];
    int count = 0;
    if (generate_moves_ny(b, colour, movenum, list, count) != 0) {
        debuglog("ERROR! ILLEGAL POSITION!");
        std::printf("ERROR! ILLEGAL POSITION!\n");
        std::exit(1);
    }
    for (int i = 0; i < count; ++i) {
        // An entry holds one piece with all its target squares, so the destination is tested for
        // membership, not equality.
        if (list[i].from != move.from || list[i].piece != move.piece || !(list[i].targets & move.to)) continue;
        const int from_sq = get_first_bitpos(list[i].from);
        if (get_movetype(b, colour, from_sq, list[i].piece, move.to) != wanted) continue;
        const Move candidate{move.from, move.to, move.piece, wanted, 0};
        Board scratch;
        // Made on a copy, so b keeps its position; the bonus is 0 because only the check test
        // reads the result.
        makemove(b, scratch, colour, candidate, 0);
        return in_check(scratch, colour) ? 0 : 1;
    }
    return 0;
}

// Writes no terminator. Square 52 gives file 4 and row 6, hence e2.
void write_square(int sq, char* out) {
    out[0] = static_cast<char>('a' + sq % 8);
    out[1] = static_cast<char>('8' - sq / 8);
}

void move2str(const Board& b, int colour, Move move, char* buffer) {
    (void)b;
    write_square(get_first_bitpos(move.from), buffer);
    write_square(get_first_bitpos(move.to), buffer + 2);
    buffer[4] = '\0';
    // A pawn move to the last rank without a promotion bit ends the program, so a move returned by
    // promotion_error must not be passed here.
    if (move.piece == PAWN && (move.to & pawn_lastrow[colour])) {
        char letter = '\0';
        if (move.type & QUEEN_PROMOTION_MOVE) letter = 'q';
        else if (move.type & ROOK_PROMOTION_MOVE) letter = 'r';
        else if (move.type & KNIGHT_PROMOTION_MOVE) letter = 'n';
        else if (move.type & BISHOP_PROMOTION_MOVE) letter = 'b';
        if (letter == '\0') {
            std::printf("ERROR, wrong kind of promotion!!!\n");
            debuglog("ERROR, wrong kind of promotion!!!");
            std::exit(1);
        }
        buffer[4] = letter;
        buffer[5] = '\0';
    }
}

namespace {

// Both squares are empty sets, so callers must look at value before using the move.
Move invalid_move() { return Move{0, 0, 0, 0, INVALID_MOVE}; }

// A promotion text the program cannot use: the message in either mode, and
// a move marked as not a move.
Move promotion_error(const char* console_text, const char* xboard_format, const char* text, Move move) {
    if (xboard_mode) {
        char* scratch = static_cast<char*>(std::malloc(100));
        if (scratch == nullptr) {
            std::perror("Out of memory");
            std::exit(1);
        }
        std::snprintf(scratch, 100, xboard_format, text);
        std::printf("%s\n", scratch);
        debuglog(scratch);
        std::free(scratch);
    } else {
        std::printf("%s\n", console_text);
    }
    // The origin and destination stay filled in; only value tells the caller that the move was
    // refused.
    move.piece = PAWN;
    move.type &= ~PROMOTION_MASK;
    move.value = INVALID_MOVE;
    return move;
}

int promotion_bit(char letter) {
    switch (letter) {
        case 'q': return QUEEN_PROMOTION_MOVE;
        case 'r': return ROOK_PROMOTION_MOVE;
        case 'b': return BISHOP_PROMOTION_MOVE;
        case 'n': return KNIGHT_PROMOTION_MOVE;
        default: return 0;
    }
}

}  // namespace

Move str2move(const char* text, const Board& b, int colour) {
    // Checked first, so that the four characters read below exist; text[4] is a promotion letter
    // only when the length is 5.
    const std::size_t length = std::strlen(text);
    if (length != 4 && length != 5) return invalid_move();

    const int from_file = text[0] - 'a';
    const int from_rank = text[1] - '1';
    const int to_file = text[2] - 'a';
    const int to_rank = text[3] - '1';
    // One range test covers both wrong characters and squares off the board: a capital E gives -28
    // as a file.
    for (int offset : {from_file, from_rank, to_file, to_rank})
        if (offset < 0 || offset > 7) return invalid_move();

    // Text ranks count up from White's side and square numbers down from Black's: e2 has file 4
    // and rank 1, giving 8 * 6 + 4 = 52.
    const int from_sq = 8 * (7 - from_rank) + from_file;
    const int to_sq = 8 * (7 - to_rank) + to_file;
    Move move{square[from_sq], square[to_sq], PAWN, NORMAL_MOVE, 0};
    move.type = (move.to & b.all_pieces[opponent_of(colour)]) ? CAPTURE_MOVE : NORMAL_MOVE;

    // No piece of colour on the origin: the move cannot be generated, so it
    // is returned as a plain pawn move that no rule below looks at further.
    int piece = -1;
    for (int kind = PAWN; kind <= KING && piece < 0; ++kind)
        if (b.pieces[colour][kind] & move.from) piece = kind;
    if (piece < 0) return move;
    move.piece = piece;

    if (piece == PAWN) {
        // A pawn's diagonal step onto a square without an opposing piece can only be en passant.
        // Whether the position allows it is left to the generated moves in legal_move.
        if ((move.to & attack.pawn[colour][from_sq]) && move.type != CAPTURE_MOVE) move.type = CAPTURE_MOVE | PASSANT_MOVE;
        if (move.to & pawn_lastrow[colour]) {
            if (length == 4)
                return promotion_error("Invalid move format!", "Error (invalid move format): %s", text, move);
            const int bit = promotion_bit(text[4]);
            if (bit == 0) return promotion_error("Invalid piece!", "Error (invalid piece): %s", text, move);
            move.type |= bit;
        }
    } else if (piece == KING) {
        // A king's ordinary step never crosses two files, so these squares alone mark castling;
        // the castling rights are not consulted here.
        const bool castles = colour == WHITE ? (from_sq == 60 && (to_sq == 58 || to_sq == 62))
                                             : (from_sq == 4 && (to_sq == 2 || to_sq == 6));
        if (castles) move.type = CASTLING_MOVE;
    }
    return move;
}
