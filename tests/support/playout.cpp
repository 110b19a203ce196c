/*
 * Plays seeded random games of legal moves and records the positions met, giving tests many varied
 * boards. Each ply loads the position's last move into the global history, lists the pseudo-legal
 * moves, drops those that leave the mover's king in check and picks one of the rest. A position
 * therefore carries its last move along with its board.
 */
#include "support/playout.h"

#include <random>

#include "game/diverse.h"
#include "game/parse.h"
#include "moves/moves.h"
#include "support/position.h"

namespace {

// The legal moves of colour, promotions as queens and knights.
std::vector<Move> legal_moves(Board& b, int colour, int movenum) {
    std::vector<Move> moves;
    PieceMoves list[MOVE_LIST_SIZE];
    int count = 0;
    if (generate_moves_ny(b, colour, movenum, list, count) != 0) return moves;
    Board child;
    for (int i = 0; i < count; ++i) {
        const int from_sq = get_first_bitpos(list[i].from);
        for (bitboard rest = list[i].targets; rest != 0; rest &= rest - 1) {
            Move move = entry_move(b, colour, list[i], from_sq, lowest_square(rest));
            makemove(b, child, colour, move, 0);
            // A move counts as legal when the mover's king is not in check after it, so each is
            // first played on a scratch board.
            if (in_check(child, colour)) continue;
            moves.push_back(move);
            if (move.type & QUEEN_PROMOTION_MOVE) {
                // The promoted piece stands on the same square either way, so the queen's check
                // test also holds for the knight.
                move.type = (move.type & ~QUEEN_PROMOTION_MOVE) | KNIGHT_PROMOTION_MOVE;
                moves.push_back(move);
            }
        }
    }
    return moves;
}

}  // namespace

std::vector<Move> generated_moves(const Board& b, int colour, int movenum) {
    std::vector<Move> moves;
    PieceMoves list[MOVE_LIST_SIZE];
    int count = 0;
    if (generate_moves_ny(b, colour, movenum, list, count) != 0) return moves;
    for (int i = 0; i < count; ++i) {
        const int from_sq = get_first_bitpos(list[i].from);
        for (bitboard rest = list[i].targets; rest != 0; rest &= rest - 1)
            moves.push_back(entry_move(b, colour, list[i], from_sq, lowest_square(rest)));
    }
    return moves;
}

std::vector<PlayoutPosition> random_playout_positions(std::uint32_t seed, int games, int plies) {
    std::mt19937 random(seed);
    std::vector<PlayoutPosition> positions;
    for (int game = 0; game < games; ++game) {
        PlayoutPosition p{};
        p.colour = setup_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", p.board);
        for (int ply = 0; ply < plies; ++ply) {
            const int movenum = history_for(p);
            const std::vector<Move> moves = legal_moves(p.board, p.colour, movenum);
            if (moves.empty()) break;
            // Recorded only once a legal move is known: mated and stalemated positions are left
            // out, and size() - 1 below cannot wrap.
            positions.push_back(p);
            const Move move = moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(random)];
            Board next;
            makemove(p.board, next, p.colour, move, 0);
            p.board = next;
            p.last = move;
            p.colour = opponent_of(p.colour);
        }
    }
    return positions;
}

PlayoutPosition position_from_fen(const char* fen) {
    PlayoutPosition p{};
    p.colour = setup_position(fen, p.board);
    // Without an en-passant square histpos is still at the start and last stays zeroed.
    if (histpos > HISTORY_START) p.last = (*historik)[histpos - 1];
    return p;
}

int history_for(const PlayoutPosition& p) {
    reset_history();
    (*historik)[histpos] = p.last;
    // histpos itself is not advanced; the entry at the returned index minus one is p.last.
    return histpos + 1;
}
