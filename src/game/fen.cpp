/*
 * Turns FEN text into a GivenPosition and a board back into FEN text. Reading moves one pointer
 * through the fields from left to right; the first fault found ends it and leaves the output
 * partly filled. Squares count from a8 as 0 to h1 as 63, the order in which a FEN lists them.
 * Writing also needs the global history, whose last move supplies the en passant square.
 */
#include "game/fen.h"

#include <cstring>

#include "game/parse.h"
#include "moves/moves.h"

namespace {

constexpr const char* PIECE_LETTERS = "PRNBQK";  // in the order of the piece kinds

const char* skip_blanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// The eight ranks from the eighth down, each eight squares of pieces and
// runs of empty squares.
const char* read_placement(const char*& p, Board& b) {
    for (int rank = 0; rank < 8; ++rank) {
        if (rank > 0 && *p++ != '/') return "the placement does not have eight ranks";
        int file = 0;
        // Stopping at eight keeps the square index within the rank; a ninth character is left to
        // fail the '/' test of the next rank or the blank test after the last.
        while (file < 8 && *p != '\0' && *p != '/' && *p != ' ') {
            const char c = *p++;
            // A digit can overshoot: "p8" brings file to 9, which the test after the loop refuses,
            // while "4P3" goes 4, 5, 8 and passes.
            if (c >= '1' && c <= '8') {
                file += c - '0';
                continue;
            }
            const int kind = piece_kind_of_letter(c);
            if (kind < 0) return "a letter in the placement is not a piece";
            place_piece(b, c >= 'a' ? BLACK : WHITE, kind, 8 * rank + file);
            ++file;
        }
        if (file != 8) return "a rank of the placement does not have eight squares";
    }
    if (*p != ' ') return "the placement does not have eight ranks";
    return nullptr;
}

// Rights are added to what castling_status holds, so the caller passes a freshly reset board. A
// repeated letter sets the same bit again.
const char* read_castling(const char*& p, Board& b) {
    if (*p == '-') {
        ++p;
        return nullptr;
    }
    for (; *p != '\0' && *p != ' '; ++p) {
        switch (*p) {
            case 'K': b.castling_status[WHITE] |= SHORT_CASTLING_OK; break;
            case 'Q': b.castling_status[WHITE] |= LONG_CASTLING_OK; break;
            case 'k': b.castling_status[BLACK] |= SHORT_CASTLING_OK; break;
            case 'q': b.castling_status[BLACK] |= LONG_CASTLING_OK; break;
            default: return "the castling rights are not K, Q, k and q or -";
        }
    }
    return nullptr;
}

// A counter of at most four digits; false when there is none or it is longer.
bool read_figure(const char*& p, int& figure) {
    if (*p < '0' || *p > '9') return false;
    figure = 0;
    for (int digits = 0; *p >= '0' && *p <= '9'; ++p, ++digits) {
        // The fifth digit is refused before it is added, so figure cannot overflow however long
        // the text is.
        if (digits == 4) return false;
        figure = figure * 10 + (*p - '0');
    }
    return figure <= LARGEST_FEN_FIGURE;
}

bool field_ends(const char* p) { return *p == '\0' || *p == ' ' || *p == '\t'; }

}  // namespace

int read_square(const char*& p) {
    // The second character is looked at only after a valid file letter, so an empty text is not
    // read past its end. For e3 the result is 8 * 5 + 4 = 44.
    if (p[0] < 'a' || p[0] > 'h' || p[1] < '1' || p[1] > '8') return -1;
    const int s = 8 * ('8' - p[1]) + (p[0] - 'a');
    p += 2;
    return s;
}

int piece_kind_of_letter(char letter) {
    const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    // strchr also finds the terminating zero, so without the guard '\0' would come back as kind 6.
    const char* found = upper != '\0' ? std::strchr(PIECE_LETTERS, upper) : nullptr;
    return found != nullptr ? static_cast<int>(found - PIECE_LETTERS) : -1;
}

// Bits are only added, hence the need for an empty square: a second piece would leave two kinds
// claiming it. The plain and rotated occupancies must change together.
void place_piece(Board& b, int colour, int kind, int s) {
    const OccupancyBits& bits = occupancy_bits[s];
    b.pieces[colour][kind] |= bits.plain;
    b.all_pieces[colour] |= bits.plain;
    b.rot90_pieces[colour] |= bits.rot90;
    b.rotNE_pieces[colour] |= bits.rotNE;
    b.rotNW_pieces[colour] |= bits.rotNW;
}

void clear_square(Board& b, int s) {
    const OccupancyBits& bits = occupancy_bits[s];
    for (int c = WHITE; c <= BLACK; ++c) {
        for (int kind = PAWN; kind <= KING; ++kind) b.pieces[c][kind] &= ~bits.plain;
        b.all_pieces[c] &= ~bits.plain;
        b.rot90_pieces[c] &= ~bits.rot90;
        b.rotNE_pieces[c] &= ~bits.rotNE;
        b.rotNW_pieces[c] &= ~bits.rotNW;
    }
}

const char* read_fen(const char* text, GivenPosition& out) {
    out = GivenPosition{};
    // Zero would be a real square, a8.
    out.passant_square = -1;
    const char* p = skip_blanks(text);
    if (const char* fault = read_placement(p, out.position)) return fault;

    p = skip_blanks(p);
    if ((*p != 'w' && *p != 'b') || !field_ends(p + 1)) return "the side to move is not w or b";
    out.side = *p++ == 'w' ? WHITE : BLACK;

    p = skip_blanks(p);
    if (const char* fault = read_castling(p, out.position)) return fault;

    p = skip_blanks(p);
    if (*p == '-') {
        ++p;
    } else if ((out.passant_square = read_square(p)) < 0 || !field_ends(p)) {
        return "the en passant field is not a square or -";
    }

    int half_moves = 0, move_number = 1;
    p = skip_blanks(p);
    if (*p != '\0') {
        if (!read_figure(p, half_moves) || !field_ends(p)) return "the half-move clock is not a number up to 9999";
        p = skip_blanks(p);
        if (*p != '\0' && (!read_figure(p, move_number) || !field_ends(p)))
            return "the move number is not a number up to 9999";
        if (*skip_blanks(p) != '\0') return "there is more after the move number";
    }
    // The board counts down: a clock of 37 leaves 63, and 100 or more leaves zero or less, which
    // game_ended reports as FIFTY_MOVES.
    out.position.plies_to_draw = 100 - half_moves;
    // Move 12 with Black to move gives 6 + 2 * 11 + 1 = 29, which write_fen turns back into (29 -
    // 6) / 2 + 1 = 12.
    out.movenum = history_index_of_move(move_number > 0 ? move_number : 1, out.side);
    return nullptr;
}

std::string write_fen(const Board& b, int colour, int movenum) {
    std::string fen;
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const bitboard s = square[8 * row + file];
            char letter = 0;
            for (int c = WHITE; c <= BLACK; ++c)
                for (int kind = PAWN; kind <= KING; ++kind)
                    if (b.pieces[c][kind] & s) letter = static_cast<char>(PIECE_LETTERS[kind] + (c == BLACK ? 'a' - 'A' : 0));
            if (letter == 0) {
                ++empty;
                continue;
            }
            if (empty > 0) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += letter;
        }
        if (empty > 0) fen += static_cast<char>('0' + empty);
        if (row < 7) fen += '/';
    }
    fen += colour == WHITE ? " w " : " b ";

    const std::size_t rights = fen.size();
    if (b.castling_status[WHITE] & SHORT_CASTLING_OK) fen += 'K';
    if (b.castling_status[WHITE] & LONG_CASTLING_OK) fen += 'Q';
    if (b.castling_status[BLACK] & SHORT_CASTLING_OK) fen += 'k';
    if (b.castling_status[BLACK] & LONG_CASTLING_OK) fen += 'q';
    if (fen.size() == rights) fen += '-';

    // The en-passant square is the one the last move, a double step of the
    // opponent's pawn, passed over.
    const int opponent = colour == WHITE ? BLACK : WHITE;
    // This must be the move that led to b, so movenum has to match the history as it stands.
    const Move& last = (*historik)[movenum - 1];
    if (last.piece == PAWN && (last.from & pawn_start[opponent]) && (last.to & pawn_passantrow[opponent]) &&
        (last.to & b.pieces[opponent][PAWN])) {
        char passed[2];
        // One rank back towards the mover: e2-e4 lands on 36 and gives 44, e3; e7-e5 lands on 28
        // and gives 20, e6.
        write_square(get_first_bitpos(last.to) + (opponent == WHITE ? 8 : -8), passed);
        fen += ' ';
        fen.append(passed, 2);
    } else {
        fen += " -";
    }
    fen += ' ' + std::to_string(100 - b.plies_to_draw) + ' ' + std::to_string((movenum - HISTORY_START) / 2 + 1);
    return fen;
}
