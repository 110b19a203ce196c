#include "support/perft.h"

#include "game/diverse.h"
#include "game/parse.h"
#include "moves/genmoves.h"
#include "moves/moves.h"
#include "processor.h"

namespace {

constexpr int PROMOTION_BITS[] = {QUEEN_PROMOTION_MOVE, ROOK_PROMOTION_MOVE, BISHOP_PROMOTION_MOVE,
                                  KNIGHT_PROMOTION_MOVE};

// Plays move (a promotion four ways) and adds what lies depth - 1 plies
// below each legal result; at depth 1 a legal result is one leaf. A move
// known to be legal is not tested.
std::uint64_t made_move_nodes(Board& b, int colour, int depth, int movenum, const Move& move, bool known_legal,
                              bool reference) {
    std::uint64_t nodes = 0;
    Board child;
    const bool promotes = (move.type & PROMOTION_MASK) != 0;
    for (int bit : PROMOTION_BITS) {
        Move played = move;
        if (promotes) played.type = (move.type & ~PROMOTION_MASK) | bit;
        makemove(b, child, colour, played, 0);
        if (!known_legal && in_check(child, colour)) break;  // the same for all four pieces
        if (depth == 1) {
            nodes += 1;
        } else {
            (*historik)[movenum] = played;
            nodes += reference ? perft_by_making(child, opponent_of(colour), depth - 1, movenum + 1)
                               : perft(child, opponent_of(colour), depth - 1, movenum + 1);
        }
        if (!promotes) break;
    }
    return nodes;
}

// The moves that cannot uncover their own king (see last_ply_nodes) are
// made without the check test; the reference tests every move.
std::uint64_t tree_nodes(Board& b, int colour, int depth, int movenum, bool reference) {
    PieceMoves list[MOVE_LIST_SIZE];
    int count = 0;
    if (generate_moves_ny(b, colour, movenum, list, count) != 0) return 0;
    const bitboard free = reference ? 0 : squares_free_of_pins(b, colour);
    std::uint64_t nodes = 0;
    for (int i = 0; i < count; ++i) {
        const int from_sq = get_first_bitpos(list[i].from);
        const bool off_the_lines = list[i].piece != KING && (list[i].from & free);
        for (bitboard rest = list[i].targets; rest != 0; rest &= rest - 1) {
            const Move move = entry_move(b, colour, list[i], from_sq, lowest_square(rest));
            const bool known_legal = off_the_lines && !(move.type & PASSANT_MOVE);
            nodes += made_move_nodes(b, colour, depth, movenum, move, known_legal, reference);
        }
    }
    return nodes;
}

// The last ply. A move that is not the king's, not en passant, and starts
// off every line on which an enemy slider could stand behind it, cannot
// uncover its own king (which is not in check): it is counted unmade. The
// king's moves, en passant (which empties two squares of a rank), and the
// moves of a possibly pinned piece are made and tested. The counting is a
// bit count per entry, so the processors that count bits in one
// instruction get a copy of their own, chosen once at start-up
// (board/processor); the body is compiled into each copy whole.
[[gnu::always_inline]] inline std::uint64_t count_last_ply(Board& b, int colour, int movenum) {
    PieceMoves list[MOVE_LIST_SIZE];
    int count = 0;
    if (generate_moves_ny(b, colour, movenum, list, count) != 0) return 0;
    const bitboard free = squares_free_of_pins(b, colour);
    const bitboard enemy = b.all_pieces[opponent_of(colour)];
    std::uint64_t nodes = 0;
    for (int i = 0; i < count; ++i) {
        const PieceMoves& entry = list[i];
        bitboard counted = 0;
        if (entry.piece != KING && (entry.from & free)) {
            counted = entry.targets;
            if (entry.piece == PAWN) {
                counted &= ~(attack.pawn[colour][get_first_bitpos(entry.from)] & ~enemy);  // en passant
                if (counted & pawn_lastrow[colour])
                    nodes += static_cast<std::uint64_t>(3 * std::popcount(counted & pawn_lastrow[colour]));
            }
            nodes += static_cast<std::uint64_t>(std::popcount(counted));
        }
        const bitboard made = entry.targets & ~counted;
        if (made == 0) continue;
        const int from_sq = get_first_bitpos(entry.from);
        for (bitboard rest = made; rest != 0; rest &= rest - 1)
            nodes += made_move_nodes(b, colour, 1, movenum, entry_move(b, colour, entry, from_sq, lowest_square(rest)),
                                     false, false);
    }
    return nodes;
}

BIT_COUNTING_COPY std::uint64_t last_ply_counting_in_one_instruction(Board& b, int colour, int movenum) {
    return count_last_ply(b, colour, movenum);
}
std::uint64_t last_ply_counting_plainly(Board& b, int colour, int movenum) { return count_last_ply(b, colour, movenum); }

std::uint64_t (*const last_ply_nodes)(Board&, int, int) =
    processor_counts_bits() ? last_ply_counting_in_one_instruction : last_ply_counting_plainly;

}  // namespace

bitboard squares_free_of_pins(const Board& b, int colour) {
    if (in_check(b, colour)) return 0;
    const bitboard king = b.pieces[colour][KING];
    const int k = get_first_bitpos(king);
    if (k < 0) return ~bitboard{0};
    const auto& their = b.pieces[opponent_of(colour)];
    const bitboard line_movers = their[ROOK] | their[QUEEN];
    const bitboard diagonal_movers = their[BISHOP] | their[QUEEN];
    bitboard pinnable = 0;
    for (bitboard line : {attack.hslider[k][0], attack.vslider[k][0]})
        if (line & line_movers) pinnable |= line;
    for (bitboard line : {attack.sliderNE[k][0], attack.sliderNW[k][0]})
        if (line & diagonal_movers) pinnable |= line;
    return ~pinnable;
}

std::uint64_t perft(Board& b, int colour, int depth, int movenum) {
    if (depth == 1) return last_ply_nodes(b, colour, movenum);
    return tree_nodes(b, colour, depth, movenum, false);
}

std::uint64_t perft_by_making(Board& b, int colour, int depth, int movenum) {
    return tree_nodes(b, colour, depth, movenum, true);
}
