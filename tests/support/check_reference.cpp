#include "support/check_reference.h"

#include "game/diverse.h"
#include "moves/genmoves.h"

namespace {

// The squares the piece of kind on sq reaches as a capture; a pawn's
// capture squares are taken from the attack table, whether occupied or not.
bitboard capture_targets(const Board& b, int colour, int kind, int sq) {
    switch (kind) {
        case PAWN: return attack.pawn[colour][sq];
        case ROOK: return generate_rook_moves(b, colour, sq);
        case KNIGHT: return generate_knight_moves(b, colour, sq);
        case BISHOP: return generate_bishop_moves(b, colour, sq);
        case QUEEN: return generate_rook_moves(b, colour, sq) | generate_bishop_moves(b, colour, sq);
        default: return attack.king[sq] & ~b.all_pieces[colour];
    }
}

}  // namespace

int in_check_by_generation(const Board& b, int colour) {
    const int attacker = opponent_of(colour);
    const bitboard king = b.pieces[colour][KING];
    for (int kind = PAWN; kind <= KING; ++kind)
        for (bitboard rest = b.pieces[attacker][kind]; rest != 0; rest &= rest - 1)
            if (capture_targets(b, attacker, kind, get_first_bitpos(rest)) & king) return 1;
    return 0;
}
