#include "moves/genmoves.h"

#include <cstdio>

#include "game/parse.h"
#include "moves/moves.h"

namespace {

// There is no en-passant field in the position: a pawn may take en passant
// exactly when the last move in the history was the double step of the
// opposing pawn beside it. takers are the squares beside that pawn, target
// the square it passed over.
struct PassantChance {
    bitboard takers = 0;
    bitboard target = 0;
};

PassantChance passant_chance(const Board& b, int colour, int movenum) {
    const int opponent = opponent_of(colour);
    const Move& last = (*historik)[movenum - 1];
    PassantChance chance;
    if ((last.to & b.pieces[opponent][PAWN] & pawn_passantrow[opponent]) && (last.from & pawn_start[opponent])) {
        chance.takers = ((last.to << 1) | (last.to >> 1)) & pawn_passantrow[opponent];
        chance.target = colour == WHITE ? last.to >> 8 : last.to << 8;
    }
    return chance;
}

// The squares that the pawns of colour on the squares of pawns step to,
// onto empty squares: one step forward, and a second from there, which
// lands on the double-step rank only for a pawn from its start rank.
struct PawnSteps {
    bitboard one;
    bitboard two;
};

inline PawnSteps pawn_steps(bitboard pawns, int colour, bitboard empty) {
    const bitboard one = (colour == WHITE ? pawns >> 8 : pawns << 8) & empty;
    return {one, (colour == WHITE ? one >> 8 : one << 8) & empty & pawn_passantrow[colour]};
}

inline bitboard pawn_targets(const Board& b, int colour, int sq, const PassantChance& chance) {
    if (sq < 8 || sq > 55) std::printf("GENERATE_PAWNMOVES");
    const bitboard s = square[sq];
    const PawnSteps steps = pawn_steps(s, colour, ~(b.all_pieces[WHITE] | b.all_pieces[BLACK]));
    bitboard targets = steps.one | steps.two;
    targets |= attack.pawn[colour][sq] & b.all_pieces[opponent_of(colour)];
    if (s & chance.takers) targets |= chance.target;
    return targets;
}

}  // namespace

bitboard generate_pawnmoves(const Board& b, int colour, int movenum, int sq) {
    return pawn_targets(b, colour, sq, passant_chance(b, colour, movenum));
}

bitboard pawns_moving_onto(const Board& b, int colour, int movenum, bitboard squares) {
    const bitboard pawns = b.pieces[colour][PAWN];
    const PawnSteps steps = pawn_steps(pawns, colour, ~(b.all_pieces[WHITE] | b.all_pieces[BLACK]));
    bitboard movers = colour == WHITE ? ((steps.one & squares) << 8) | ((steps.two & squares) << 16)
                                      : ((steps.one & squares) >> 8) | ((steps.two & squares) >> 16);
    const PassantChance chance = passant_chance(b, colour, movenum);
    if (chance.target & squares) movers |= chance.takers & pawns;
    return movers;
}

namespace {

// The king may not castle out of, through or into an attack. The trial
// squares are asked with the occupancy of the king at home, which is where
// it stands for the sliders' lines.
bool castling_path_safe(const Board& b, int colour, int home, int pass, int land) {
    const int attacker = opponent_of(colour);
    return !square_attacked(b, attacker, home) && !square_attacked(b, attacker, pass) &&
           !square_attacked(b, attacker, land);
}

bitboard castling_targets(const Board& b, int colour) {
    const int home = colour == WHITE ? 60 : 4;
    const bitboard occ = b.all_pieces[WHITE] | b.all_pieces[BLACK];
    bitboard targets = 0;
    if (b.castling_status[colour] & SHORT_CASTLING_OK) {
        const bitboard between = square[home + 1] | square[home + 2];
        if (!(occ & between) && castling_path_safe(b, colour, home, home + 1, home + 2)) targets |= square[home + 2];
    }
    if (b.castling_status[colour] & LONG_CASTLING_OK) {
        const bitboard between = square[home - 1] | square[home - 2] | square[home - 3];
        if (!(occ & between) && castling_path_safe(b, colour, home, home - 1, home - 2)) targets |= square[home - 2];
    }
    return targets;
}

}  // namespace

bitboard generate_kingmoves(const Board& b, int colour, int sq) {
    return (attack.king[sq] & ~b.all_pieces[colour]) | castling_targets(b, colour);
}

namespace {

// The targets of the piece of kind on sq, by that kind's own generator.
template <int kind>
inline bitboard piece_targets(const Board& b, int colour, int sq) {
    if constexpr (kind == ROOK) return generate_rook_moves(b, colour, sq);
    else if constexpr (kind == KNIGHT) return generate_knight_moves(b, colour, sq);
    else if constexpr (kind == BISHOP) return generate_bishop_moves(b, colour, sq);
    else if constexpr (kind == QUEEN) return (line_reach(b, sq) | diagonal_reach(b, sq)) & ~b.all_pieces[colour];
    else return generate_kingmoves(b, colour, sq);
}

// Appends an entry for every piece of kind with somewhere to go, from the
// lowest square up; false, at once, when a piece reaches the opposing king.
// count is the caller's local, so the compiler keeps it in a register rather
// than storing it after every entry.
template <int kind>
inline bool add_pieces(const Board& b, int colour, bitboard opposing_king, PieceMoves* list, int& count) {
    for (bitboard rest = b.pieces[colour][kind]; rest != 0; rest &= rest - 1) {
        const bitboard targets = piece_targets<kind>(b, colour, get_first_bitpos(rest));
        if (targets & opposing_king) return false;
        if (targets != 0) list[count++] = PieceMoves{lowest_square(rest), targets, kind};
    }
    return true;
}

// The pawns' pushes are found for all of them at once: a pawn's single step
// is the square in front of it when that square is in the set of empty
// squares in front of a pawn, and its double step likewise. Each pawn then
// takes its own squares out of these sets, its captures, and en passant.
// The two rare cases, a pawn on its first or last rank (which the generator
// reports) and a pawn that attacks the opposing king, are asked of all the
// pawns at once too; only then does each pawn test them.
template <int colour>
inline bool add_pawns(const Board& b, int movenum, bitboard opposing_king, PieceMoves* list, int& count) {
    const bitboard pawns = b.pieces[colour][PAWN];
    if (pawns == 0) return true;
    const PassantChance chance = passant_chance(b, colour, movenum);
    const bitboard enemy = b.all_pieces[opponent_of(colour)];
    constexpr bool white = colour == WHITE;
    const PawnSteps steps = pawn_steps(pawns, colour, ~(b.all_pieces[WHITE] | b.all_pieces[BLACK]));
    // Every square some pawn attacks: one step forward and one file aside,
    // without wrapping round the board's edge.
    constexpr bitboard FILE_A = 0x0101010101010101ULL;
    constexpr bitboard FILE_H = 0x8080808080808080ULL;
    const bitboard attacked = white ? ((pawns >> 9) & ~FILE_H) | ((pawns >> 7) & ~FILE_A)
                                    : ((pawns << 9) & ~FILE_A) | ((pawns << 7) & ~FILE_H);
    const bool careful = (pawns & EDGE_RANKS) || (attacked & opposing_king);
    for (bitboard rest = pawns; rest != 0; rest &= rest - 1) {
        const int sq = get_first_bitpos(rest);
        const bitboard s = lowest_square(rest);
        if (careful && (s & EDGE_RANKS)) std::printf("GENERATE_PAWNMOVES");
        bitboard targets = ((white ? s >> 8 : s << 8) & steps.one) | ((white ? s >> 16 : s << 16) & steps.two) |
                           (attack.pawn[colour][sq] & enemy);
        if (s & chance.takers) targets |= chance.target;
        if (careful && (targets & opposing_king)) return false;
        if (targets != 0) list[count++] = PieceMoves{s, targets, PAWN};
    }
    return true;
}

}  // namespace

// One loop per piece kind, in the order PAWN to KING and each kind from its
// lowest square up: the searches try moves in this order, so it is part of
// their behaviour.
namespace {

inline bool add_pawn_entries(const Board& b, int colour, int movenum, bitboard king, PieceMoves* list, int& n) {
    return colour == WHITE ? add_pawns<WHITE>(b, movenum, king, list, n) : add_pawns<BLACK>(b, movenum, king, list, n);
}

inline bool add_piece_entries(const Board& b, int colour, bitboard king, PieceMoves* list, int& n) {
    return add_pieces<ROOK>(b, colour, king, list, n) && add_pieces<KNIGHT>(b, colour, king, list, n) &&
           add_pieces<BISHOP>(b, colour, king, list, n) && add_pieces<QUEEN>(b, colour, king, list, n) &&
           add_pieces<KING>(b, colour, king, list, n);
}

}  // namespace

int generate_moves_ny(const Board& b, int colour, int movenum, PieceMoves* list, int& count) {
    const bitboard king = b.pieces[opponent_of(colour)][KING];
    int n = 0;
    const bool legal =
        add_pawn_entries(b, colour, movenum, king, list, n) && add_piece_entries(b, colour, king, list, n);
    count = n;
    return legal ? 0 : -1;
}

bool generate_pawn_entries(const Board& b, int colour, int movenum, PieceMoves* list, int& count) {
    int n = count;
    const bool legal = add_pawn_entries(b, colour, movenum, b.pieces[opponent_of(colour)][KING], list, n);
    count = n;
    return legal;
}

bool generate_piece_entries(const Board& b, int colour, PieceMoves* list, int& count) {
    int n = count;
    const bool legal = add_piece_entries(b, colour, b.pieces[opponent_of(colour)][KING], list, n);
    count = n;
    return legal;
}

void generate_captures_onto(const Board& b, int colour, bitboard target, PieceMoves* list, int& count) {
    count = 0;
    const Capturers capturers = capturers_onto(b, colour, get_first_bitpos(target));
    if (capturers.any == 0) return;
    for (int kind = PAWN; kind <= KING; ++kind)
        for (bitboard rest = capturers.of_kind[kind]; rest != 0; rest &= rest - 1)
            list[count++] = PieceMoves{lowest_square(rest), target, kind};
}
