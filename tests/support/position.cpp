/*
 * Builds boards together with the global move history that goes with them. setup_position clears
 * both before filling them, and setup_after_moves starts from it and plays moves on top, so each
 * call discards the previous game. Squares run from a8 = 0 to h1 = 63, the order in which a FEN
 * lists them.
 */
#include "support/position.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "game/diverse.h"
#include "game/parse.h"
#include "moves/moves.h"

void reset_history() {
    if (historik == nullptr) {
        historik = static_cast<Move**>(std::malloc(sizeof(Move*)));
        *historik = nullptr;
    }
    hlistsize = 1000;
    // The old list is freed and a zeroed one allocated, so pointers into the old one are invalid
    // after this call.
    std::free(*historik);
    *historik = static_cast<Move*>(std::calloc(static_cast<std::size_t>(hlistsize), sizeof(Move)));
    histpos = HISTORY_START;
}

int setup_after_moves(const std::string& moves, Board& b) {
    int colour = setup_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", b);
    std::istringstream in(moves);
    std::string text;
    while (in >> text) {
        const Move move = str2move(text.c_str(), b, colour);
        // On failure b and the history keep the moves played so far.
        if (move.value == INVALID_MOVE || !legal_move(move, b, histpos, colour)) return -1;
        Board next;
        makemove(b, next, colour, move, 0);
        b = next;
        (*historik)[histpos] = move;
        histpos += 1;
        colour = opponent_of(colour);
    }
    return colour;
}

// Row 0 is rank 8, so "e4" gives 8 * (8 - 4) + 4 = 36.
int sq(const char* name) { return 8 * ('8' - name[1]) + (name[0] - 'a'); }

namespace {

int kind_of(char letter) {
    switch (std::tolower(static_cast<unsigned char>(letter))) {
        case 'p': return PAWN;
        case 'r': return ROOK;
        case 'n': return KNIGHT;
        case 'b': return BISHOP;
        case 'q': return QUEEN;
        default: return KING;
    }
}

// Enters one piece in five sets, three of them under rotated square numbers; slider lookups go
// wrong unless these agree with the plain sets.
void place(Board& b, int colour, int kind, int s) {
    b.pieces[colour][kind] |= square[s];
    b.all_pieces[colour] |= square[s];
    b.rot90_pieces[colour] |= square[rotate0to90[s]];
    b.rotNE_pieces[colour] |= square[rotate0toNE[s]];
    b.rotNW_pieces[colour] |= square[rotate0toNW[s]];
}

}  // namespace

int setup_position(const std::string& fen, Board& b) {
    // place and the castling loop only OR bits in, so the board must start at zero.
    std::memset(&b, 0, sizeof b);
    std::istringstream in(fen);
    std::string placement, side, castling = "-", passant = "-";
    int halfmoves = 0;
    in >> placement >> side >> castling >> passant >> halfmoves;

    int s = 0;
    for (char c : placement) {
        if (c == '/') continue;
        if (std::isdigit(static_cast<unsigned char>(c))) {
            s += c - '0';
        } else {
            place(b, std::isupper(static_cast<unsigned char>(c)) ? WHITE : BLACK, kind_of(c), s);
            ++s;
        }
    }
    for (char c : castling) {
        if (c == 'K') b.castling_status[WHITE] |= SHORT_CASTLING_OK;
        if (c == 'Q') b.castling_status[WHITE] |= LONG_CASTLING_OK;
        if (c == 'k') b.castling_status[BLACK] |= SHORT_CASTLING_OK;
        if (c == 'q') b.castling_status[BLACK] |= LONG_CASTLING_OK;
    }
    b.plies_to_draw = 100 - halfmoves;

    reset_history();
    const int colour = side == "b" ? BLACK : WHITE;
    if (passant != "-") {
        // The pawn that just moved two squares stands beyond the passed square.
        const int passed = sq(passant.c_str());
        // With White to move and c6 (18) passed, the black pawn went from c7 (10) to c5 (26).
        const int landed = colour == WHITE ? passed + 8 : passed - 8;
        const int started = colour == WHITE ? passed - 8 : passed + 8;
        Move last{square[started], square[landed], PAWN, NORMAL_MOVE, 0};
        (*historik)[histpos] = last;
        histpos += 1;
    }
    return colour;
}

// When colour has no piece on from, the move is built as a pawn's.
Move make_move_for(const Board& b, int colour, const char* from, const char* to) {
    const int f = sq(from);
    int piece = PAWN;
    for (int kind = PAWN; kind <= KING; ++kind)
        if (b.pieces[colour][kind] & square[f]) piece = kind;
    return Move{square[f], square[sq(to)], piece, get_movetype(b, colour, f, piece, square[sq(to)]), 0};
}
