/*
 * Keeps a chess position as 64 letters, plays coordinate moves on it without testing their
 * legality, and recovers the move between two such boards. The last works by trial: move_between
 * plays candidate moves on copies with make_placement_move, so castling, en passant and promotion
 * are recognised just as that function plays them. placements_along replays a game through the
 * same function.
 */
#include "uci/placement.h"

#include <cctype>

namespace {

constexpr std::string_view INITIAL_PLACEMENT = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

constexpr int E8 = 4;
constexpr int E1 = 60;

// Ranks count down from 8, so "e4" is 8 * 4 + 4 = 36, and square_name turns 36 back into "e4";
// text must name a square on the board.
int square_of(std::string_view text) { return 8 * ('8' - text[1]) + (text[0] - 'a'); }

std::string square_name(int square) {
    return {static_cast<char>('a' + square % 8), static_cast<char>('8' - square / 8)};
}

bool is_white(char piece) { return piece >= 'A' && piece <= 'Z'; }

}  // namespace

bool read_placement(std::string_view field, Placement& placement) {
    placement.fill('.');
    int square = 0;
    int rank_start = 0;
    for (char c : field) {
        if (c == '/') {
            // A rank must be full before its slash, which also refuses an empty rank as in "//".
            if (square != rank_start + 8) return false;
            rank_start = square;
            continue;
        }
        if (c >= '1' && c <= '8') {
            square += c - '0';
        } else if (std::string_view("pnbrqkPNBRQK").find(c) != std::string_view::npos) {
            if (square >= 64) return false;
            placement[static_cast<std::size_t>(square++)] = c;
        } else {
            return false;
        }
        if (square > rank_start + 8) return false;
    }
    // The eighth rank starts at 56; a trailing slash would have moved rank_start on to 64 and is
    // refused here.
    return square == 64 && rank_start == 56;
}

Placement initial_placement() {
    Placement placement;
    read_placement(INITIAL_PLACEMENT, placement);
    return placement;
}

void make_placement_move(Placement& p, std::string_view move) {
    if (move.size() < 4) return;
    const int from = square_of(move.substr(0, 2));
    const int to = square_of(move.substr(2, 2));
    const char piece = p[static_cast<std::size_t>(from)];
    const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(piece)));
    const bool white = is_white(piece);
    // Only a king on its own square castles: move_between tries a king's
    // two squares along the rank from anywhere, and from c8 or f1 the
    // rook's corner would lie off the board.
    if (kind == 'k' && from == (white ? E1 : E8) && (to - from == 2 || from - to == 2)) {
        // The rook jumps over the king.
        const int rook_from = to > from ? from + 3 : from - 4;
        // e1g1 goes from 60 to 62 and brings the rook from 63 to 61; e1c1 goes to 58 and brings it
        // from 56 to 59.
        const int rook_to = to > from ? from + 1 : from - 1;
        p[static_cast<std::size_t>(rook_to)] = p[static_cast<std::size_t>(rook_from)];
        p[static_cast<std::size_t>(rook_from)] = '.';
    }
    // This must look at the target before the pawn is put there. For e5d6, 28 to 19, the square
    // cleared is 8 * 3 + 3 = 27, d5.
    if (kind == 'p' && from % 8 != to % 8 && p[static_cast<std::size_t>(to)] == '.') {
        // En passant: the pawn taken stands beside the one that takes.
        p[static_cast<std::size_t>(8 * (from / 8) + to % 8)] = '.';
    }
    char placed = piece;
    if (kind == 'p' && move.size() == 5) {
        const char promoted = static_cast<char>(std::tolower(static_cast<unsigned char>(move[4])));
        placed = white ? static_cast<char>(std::toupper(static_cast<unsigned char>(promoted))) : promoted;
    }
    p[static_cast<std::size_t>(to)] = placed;
    p[static_cast<std::size_t>(from)] = '.';
}

std::vector<Placement> placements_along(const std::vector<std::string>& moves) {
    std::vector<Placement> after{initial_placement()};
    after.reserve(moves.size() + 1);
    for (const std::string& move : moves) {
        after.push_back(after.back());
        make_placement_move(after.back(), move);
    }
    return after;
}

// A move leaves its from square empty and its to square occupied, so only
// those pairs are tried.
std::string move_between(const Placement& before, const Placement& after, bool white_moves) {
    for (int from = 0; from < 64; ++from) {
        const char piece = before[static_cast<std::size_t>(from)];
        if (piece == '.' || is_white(piece) != white_moves || after[static_cast<std::size_t>(from)] != '.') continue;
        for (int to = 0; to < 64; ++to) {
            if (to == from || after[static_cast<std::size_t>(to)] == '.') continue;
            const std::string move = square_name(from) + square_name(to);
            const bool promotes = (piece == 'P' && to < 8) || (piece == 'p' && to >= 56);
            for (const char* letter : promotes ? std::vector<const char*>{"q", "r", "b", "n"}
                                               : std::vector<const char*>{""}) {
                Placement tried = before;
                make_placement_move(tried, move + letter);
                // Comparing all 64 squares settles the side effects: in a castling the rook's
                // emptied corner also passes the filter above, but moving the rook alone leaves
                // the king in place and does not match.
                if (tried == after) return move + letter;
            }
        }
    }
    return "";
}
