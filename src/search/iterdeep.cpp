#include "search/iterdeep.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/diverse.h"
#include "game/parse.h"
#include "game/slump.h"
#include "game/timectrl.h"
#include "moves/moves.h"
#include "search/alfabeta.h"

namespace {

constexpr int ASPIRATION_MARGIN = 50;
constexpr int WIDENING_STEP = 100;

int total_targets(const PieceMoves* list, int count) {
    int total = 0;
    for (int i = 0; i < count; ++i) total += bitcount(list[i].targets);
    return total;
}

// The root moves in generation order, each target from the lowest square up.
std::vector<Move> root_moves(const Board& b, int colour, const PieceMoves* list, int count) {
    std::vector<Move> moves;
    moves.reserve(static_cast<std::size_t>(total_targets(list, count)));
    for (int i = 0; i < count; ++i) {
        const int from_sq = get_first_bitpos(list[i].from);
        bitboard rest = list[i].targets;
        while (rest != 0) {
            const bitboard to = lowest_square(rest);
            rest &= ~to;
            moves.push_back(entry_move(b, colour, list[i], from_sq, to));
        }
    }
    return moves;
}

// How much longer the next iteration will take, for the time control: the
// mean number of moves of the two sides, or the engine's own count when it
// is in check.
int branch_factor(Board& b, int colour, int movenum, int root_count) {
    PieceMoves replies[MOVE_LIST_SIZE];
    int count = 0;
    if (generate_moves_ny(b, opponent_of(colour), movenum, replies, count) != 0) return root_count;
    return (root_count + total_targets(replies, count)) / 2;
}

int search_iteration(Board* b, int colour, std::vector<Move>& moves, std::vector<bitboard>& killer_table,
                     int alpha, int beta, int depth, int movenum) {
    int best = -INFINITY_SCORE;
    Board child;
    for (Move& move : moves) {
        makemove(*b, child, colour, move, depth);
        (*historik)[movenum] = move;
        move.value = alphabeta(&child, colour, colour, MIN_NODE, alpha, beta, depth - 1, movenum + 1);
        if (move.value != ILLEGAL_MOVE_SCORE) best = std::max(move.value, best);
        std::fill(killer_table.begin(), killer_table.end(), bitboard{0});
        if (forfeit_guard.acted) break;
    }
    return best;
}

// Every legal root move whose score equals the best, in root order; none
// when the side to move is mated or stalemated.
std::vector<Move> best_moves(const std::vector<Move>& moves) {
    std::vector<Move> legal;
    for (const Move& move : moves)
        if (move.value != ILLEGAL_MOVE_SCORE) legal.push_back(move);
    if (legal.empty()) return legal;

    std::vector<Move> best;
    int maximum = legal.front().value;
    for (const Move& move : legal) {
        if (move.value < maximum) continue;
        if (move.value > maximum) {
            best.clear();
            maximum = move.value;
        }
        best.push_back(move);
    }
    return best;
}

}  // namespace

Move iterative_deepening_aspiration_search(Board* b, int colour, int killer_count, int movenum) {
    PieceMoves list[MOVE_LIST_SIZE];
    int count = 0;
    if (generate_moves_ny(*b, colour, movenum, list, count) != 0) {
        debuglog("ERROR!!! ILLEGAL MOVES SHOULD NOT BE FOUND HERE!");
        std::fprintf(stderr, "ERROR!!! ILLEGAL MOVES SHOULD NOT BE FOUND HERE!\n");
        std::exit(1);
    }
    std::vector<Move> moves = root_moves(*b, colour, list, count);

    std::vector<bitboard> killer_table(static_cast<std::size_t>(killer_count), 0);
    killers = killer_table.data();

    const int branch = branch_factor(*b, colour, movenum, static_cast<int>(moves.size()));
    std::printf("Branch factor = %d\n", branch);

    int alpha = -INFINITY_SCORE;
    int beta = INFINITY_SCORE;
    int depth = 2;
    int widening = 1;
    std::vector<Move> completed;  // the root moves as the last completed iteration scored them
    while (true) {
        const int best = search_iteration(b, colour, moves, killer_table, alpha, beta, depth, movenum);
        if (forfeit_guard.acted) {
            // The iteration at this depth was broken off: its scores are
            // only partly new, so the move comes from the one before.
            moves = completed;
            depth -= 1;
            log_forfeit_guard(depth);
            break;
        }

        // Outside the window: widen the failed bound once by a step, then all
        // the way, and search the same depth again.
        if (best <= alpha && alpha != -INFINITY_SCORE) {
            alpha = widening == 1 ? best - WIDENING_STEP : -INFINITY_SCORE;
            widening = widening == 1 ? 2 : 1;
            std::printf("R-alpha\n");
            continue;
        }
        if (best >= beta && beta != INFINITY_SCORE) {
            beta = widening == 1 ? best + WIDENING_STEP : INFINITY_SCORE;
            widening = widening == 1 ? 2 : 1;
            std::printf("R-beta\n");
            continue;
        }

        // A deeper iteration would need killer entry depth, past the table.
        const int out_of_time = time_is_up(movenum, branch);
        if (out_of_time || depth >= killer_count) break;
        completed = moves;
        arm_forfeit_guard();
        alpha = best - ASPIRATION_MARGIN;
        beta = best + ASPIRATION_MARGIN;
        widening = 1;
        depth += 1;
    }
    disarm_forfeit_guard();

    b->capture_bonus[WHITE] = 0;
    b->capture_bonus[BLACK] = 0;
    killers = nullptr;

    // A game that is over (asked to move on a mated or stalemated position)
    // is no reason to end the program: the caller is told there is no move.
    const std::vector<Move> candidates = best_moves(moves);
    if (candidates.empty()) {
        std::printf("ERROR, NO LEGAL MOVE FOUND!\n");
        debuglog("ERROR, NO LEGAL MOVE FOUND!\n");
        return Move{};
    }
    const Move result = candidates[static_cast<std::size_t>(get_random_number(static_cast<int>(candidates.size()) - 1))];
    std::printf("Value = %d (ply = %d)\n", result.value, depth);
    return result;
}
