/*
 * Turns a FEN into a Position and back, lists and judges legal moves, and plays a move on the
 * board. Moves travel as coordinate text such as "e2e4". Generation has two stages: candidates are
 * collected by how each piece moves, then keep_legal plays each one on a copy with make_move and
 * drops those that leave the mover's king attacked. make_move tests no rule itself, so its result
 * means something only for a move that fits the position. Nothing is kept between calls; all state
 * is in the Position handed in.
 */
#include "uci/position.h"

#include <cctype>
#include <charconv>

#include "uci/uci_command.h"

namespace {

constexpr std::string_view INITIAL_PLACEMENT = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
// A letter's index here is also its index in Position::castling and in ROOK_CORNERS, so the three
// orders must change together.
constexpr std::string_view CASTLING_LETTERS = "KQkq";

constexpr int A8 = 0, E8 = 4, H8 = 7, A1 = 56, E1 = 60, H1 = 63;
// The rook corner of each castling right, in the FEN's order: K, Q, k, q.
constexpr int ROOK_CORNERS[4] = {H1, A1, H8, A8};

// Rows count downwards from rank 8, so a step of -1 row goes up the board, the way White's pawns
// move.
struct Step {
    int rows, files;
};
constexpr Step KNIGHT_STEPS[] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
constexpr Step KING_STEPS[] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
constexpr Step ROOK_LINES[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr Step BISHOP_LINES[] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

char at(const Position& p, int square) { return p.squares[static_cast<std::size_t>(square)]; }
char& at(Position& p, int square) { return p.squares[static_cast<std::size_t>(square)]; }

// An empty square counts as not white here, which is why own() tests for '.' first.
bool is_white(char piece) { return piece >= 'A' && piece <= 'Z'; }
char kind_of(char piece) { return static_cast<char>(std::tolower(static_cast<unsigned char>(piece))); }
// The piece of the colour: 'n' becomes 'N' for White.
char piece_of(char kind, bool white) {
    return white ? static_cast<char>(std::toupper(static_cast<unsigned char>(kind))) : kind;
}
bool own(char piece, bool white) { return piece != '.' && is_white(piece) == white; }

// The square the step leads to from square, -1 off the board.
int stepped(int square, Step step) {
    // Row and file are bounded separately so that a step cannot wrap round the edge: one file
    // right of h4 (39) gives file 8 and so -1, not 40, which is a3.
    const int row = square / 8 + step.rows;
    const int file = square % 8 + step.files;
    return row < 0 || row > 7 || file < 0 || file > 7 ? -1 : 8 * row + file;
}

std::string square_name(int square) {
    return {static_cast<char>('a' + square % 8), static_cast<char>('8' - square / 8)};
}
// The inverse of square_name: "e4" gives 8 * 4 + 4 = 36. Nothing is checked, so the text must
// already be known to be a file letter and a rank digit.
int square_of(std::string_view text) { return 8 * ('8' - text[1]) + (text[0] - 'a'); }

// Whether a piece of the colour by_white attacks square.
bool attacked(const Position& p, int square, bool by_white) {
    // A white pawn attacks the squares one row up (towards rank 8) from it.
    for (int files : {-1, 1}) {
        // The search runs backwards, from the square to where an attacker would have to stand. For
        // a white pawn that is one row further down, hence +1. Knight and king steps are the same
        // in both directions, so their tables serve unchanged.
        const int from = stepped(square, {by_white ? 1 : -1, files});
        if (from >= 0 && at(p, from) == piece_of('p', by_white)) return true;
    }
    for (Step s : KNIGHT_STEPS) {
        const int from = stepped(square, s);
        if (from >= 0 && at(p, from) == piece_of('n', by_white)) return true;
    }
    for (Step s : KING_STEPS) {
        const int from = stepped(square, s);
        if (from >= 0 && at(p, from) == piece_of('k', by_white)) return true;
    }
    const auto line_attacks = [&](const Step(&lines)[4], char slider) {
        for (Step s : lines) {
            for (int from = stepped(square, s); from >= 0; from = stepped(from, s)) {
                const char piece = at(p, from);
                // Only an empty square lets the line go on. The first piece met settles this
                // direction: a matching slider or a queen attacks, and any other piece of either
                // colour blocks what stands behind it.
                if (piece == '.') continue;
                if (piece == piece_of(slider, by_white) || piece == piece_of('q', by_white)) return true;
                break;
            }
        }
        return false;
    };
    return line_attacks(ROOK_LINES, 'r') || line_attacks(BISHOP_LINES, 'b');
}

// Whether the king of the colour white stands attacked (a side without a
// king is never in check).
bool king_attacked(const Position& p, bool white) {
    for (int square = 0; square < 64; ++square)
        if (at(p, square) == piece_of('k', white)) return attacked(p, square, !white);
    return false;
}

void add_pawn_move(std::vector<std::string>& moves, int from, int to) {
    const std::string move = square_name(from) + square_name(to);
    // The colour need not be asked: pawns only go forward, so row 0 is reached by White alone and
    // row 7 by Black alone. A promotion gives four moves, one for each letter, and none without a
    // letter.
    if (to / 8 == 0 || to / 8 == 7) {
        for (char letter : {'q', 'r', 'b', 'n'}) moves.push_back(move + letter);
    } else {
        moves.push_back(move);
    }
}

void add_castlings(const Position& p, std::vector<std::string>& moves) {
    const bool white = p.white_to_move;
    const int king = white ? E1 : E8;
    // A king in check may not castle, and keep_legal would not notice it, since it looks only at
    // the position after the move.
    if (at(p, king) != piece_of('k', white) || attacked(p, king, !white)) return;
    struct Side {
        std::size_t right;
        int passed, empty_from, empty_to;
    };
    // The king passes over the square next to it; the squares between king
    // and rook are empty.
    const std::size_t first = white ? 0 : 2;
    // For White the king side is f1 passed, f1 to g1 empty; the queen side is d1 passed, b1 to d1
    // empty. So b1 must be empty but may be attacked, as only the rook crosses it.
    const Side sides[] = {{first, king + 1, king + 1, king + 2}, {first + 1, king - 1, king - 3, king - 1}};
    for (const Side& s : sides) {
        if (!p.castling[s.right] || at(p, ROOK_CORNERS[s.right]) != piece_of('r', white)) continue;
        bool empty = true;
        for (int square = s.empty_from; square <= s.empty_to; ++square) empty = empty && at(p, square) == '.';
        // Only the passed square is tested for attack here. The square the king lands on is tested
        // by keep_legal, like that of any other king move.
        if (empty && !attacked(p, s.passed, !white))
            moves.push_back(square_name(king) + square_name(s.passed > king ? king + 2 : king - 2));
    }
}

// The moves of the piece on from by its own rules, the mover's king not
// looked at (castling apart).
void add_piece_moves(const Position& p, int from, std::vector<std::string>& moves) {
    const bool white = p.white_to_move;
    const char piece = at(p, from);
    const char kind = kind_of(piece);
    const auto add_steps = [&](const Step* steps, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const int to = stepped(from, steps[i]);
            if (to >= 0 && !own(at(p, to), white)) moves.push_back(square_name(from) + square_name(to));
        }
    };
    const auto add_lines = [&](const Step(&lines)[4]) {
        for (Step s : lines) {
            for (int to = stepped(from, s); to >= 0; to = stepped(to, s)) {
                // The order of the three lines matters: an own piece ends the line before its
                // square is added, an enemy piece after it, so that the capture is included.
                if (own(at(p, to), white)) break;
                moves.push_back(square_name(from) + square_name(to));
                if (at(p, to) != '.') break;
            }
        }
    };
    switch (kind) {
        case 'p': {
            const int forward = white ? -1 : 1;
            const int one = stepped(from, {forward, 0});
            // A FEN can put a pawn on the last rank, where there is no square ahead; the test for
            // -1 comes before the board is read.
            if (one >= 0 && at(p, one) == '.') {
                add_pawn_move(moves, from, one);
                const int start_row = white ? 6 : 1;
                const int two = stepped(one, {forward, 0});
                // The start row is tested first because two is -1 for a pawn one row from the end,
                // and at() must not be given that.
                if (from / 8 == start_row && at(p, two) == '.') moves.push_back(square_name(from) + square_name(two));
            }
            for (int files : {-1, 1}) {
                const int to = stepped(from, {forward, files});
                if (to < 0) continue;
                const char target = at(p, to);
                // En passant onto the square a pawn passed over in the
                // last move, on the taker's sixth rank.
                const bool passing = to == p.en_passant && target == '.' && to / 8 == (white ? 2 : 5);
                if ((target != '.' && !own(target, white)) || passing) add_pawn_move(moves, from, to);
            }
            break;
        }
        case 'n': add_steps(KNIGHT_STEPS, 8); break;
        case 'k': add_steps(KING_STEPS, 8); break;
        case 'b': add_lines(BISHOP_LINES); break;
        case 'r': add_lines(ROOK_LINES); break;
        case 'q':
            add_lines(BISHOP_LINES);
            add_lines(ROOK_LINES);
            break;
        default: break;
    }
}

// The legal ones among the moves.
std::vector<std::string> keep_legal(const Position& p, const std::vector<std::string>& moves) {
    std::vector<std::string> legal;
    for (const std::string& move : moves) {
        // Playing the move on a copy covers pins, king steps into attack and en passant captures
        // that open a line, with no special case for any of them. make_move flips the side to move
        // in the copy, so the mover's colour is taken from p.
        Position after = p;
        make_move(after, move);
        if (!king_attacked(after, p.white_to_move)) legal.push_back(move);
    }
    return legal;
}

bool read_count(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be used up, so "12x" fails, as do an empty text, a minus number and one
    // too large for an int. value may have been written even when this returns false.
    return error == std::errc{} && end == text.data() + text.size() && value >= 0;
}

bool read_squares(std::string_view field, Position& p) {
    p.squares.fill('.');
    int square = 0;
    int rank_start = 0;
    for (char c : field) {
        if (c == '/') {
            if (square != rank_start + 8) return false;
            rank_start = square;
            continue;
        }
        if (c >= '1' && c <= '8') {
            square += c - '0';
        } else if (std::string_view("pnbrqkPNBRQK").find(c) != std::string_view::npos) {
            // Guards the write below: after eight full ranks a further '/' is accepted and sets
            // rank_start to 64, so a piece letter could otherwise be stored past the end of the
            // board.
            if (square >= 64) return false;
            at(p, square++) = c;
        } else {
            return false;
        }
        if (square > rank_start + 8) return false;
    }
    // Both tests are needed: 64 squares filled, and the last rank begun by the seventh '/'.
    return square == 64 && rank_start == 56;
}

// A FEN that some interface wrote carelessly may give castling rights
// whose king or rook is not on its square, or an en passant square that no
// pawn's double step can have passed: such rights are none, and go.
void drop_impossible_rights(Position& p) {
    for (std::size_t i = 0; i < 4; ++i) {
        const bool white = i < 2;
        if (at(p, white ? E1 : E8) != piece_of('k', white) || at(p, ROOK_CORNERS[i]) != piece_of('r', white))
            p.castling[i] = false;
    }
    if (p.en_passant < 0) return;
    // The pawn that stepped stands one row beyond the square it passed, the
    // square it came from is empty, and so is the one it passed.
    const bool white_stepped = !p.white_to_move;
    const int row = p.en_passant / 8;
    // Example: after e2e4 the passed square is e3 (44), the pawn stands on e4 (36) and came from
    // e2 (52). For Black's step the signs turn round.
    const int beyond = p.en_passant + (white_stepped ? -8 : 8);
    const int came_from = p.en_passant + (white_stepped ? 8 : -8);
    if (row != (white_stepped ? 5 : 2) || at(p, beyond) != piece_of('p', white_stepped) || at(p, p.en_passant) != '.' ||
        at(p, came_from) != '.')
        p.en_passant = -1;
}

}  // namespace

Position initial_position() {
    Position p;
    std::string problem;
    read_fen(INITIAL_FEN, p, problem);
    return p;
}

bool read_fen(std::string_view fen, Position& p, std::string& problem) {
    const std::vector<std::string_view> fields = split_words(fen);
    // The reset comes before any check, so a call that fails leaves p reset or partly filled; use
    // it only after true. Fields that are "-" or left out keep the values of a fresh Position.
    p = Position{};
    if (fields.size() < 4 || fields.size() > 6) {
        problem = "a FEN has four to six fields";
        return false;
    }
    if (!read_squares(fields[0], p)) {
        problem = "the placement \"" + std::string(fields[0]) + "\" is not eight ranks of eight squares";
        return false;
    }
    if (fields[1] != "w" && fields[1] != "b") {
        problem = "the side to move is w or b";
        return false;
    }
    p.white_to_move = fields[1] == "w";
    if (fields[2] != "-") {
        for (char c : fields[2]) {
            const std::size_t right = CASTLING_LETTERS.find(c);
            // A letter given twice is refused too, because its right is already set.
            if (right == std::string_view::npos || p.castling[right]) {
                problem = "the castling rights \"" + std::string(fields[2]) + "\" are not some of KQkq";
                return false;
            }
            p.castling[right] = true;
        }
    }
    const std::string_view passed = fields[3];
    if (passed != "-") {
        if (passed.size() != 2 || passed[0] < 'a' || passed[0] > 'h' || (passed[1] != '3' && passed[1] != '6')) {
            problem = "the en passant square \"" + std::string(passed) + "\" is not a square of the third or sixth rank";
            return false;
        }
        p.en_passant = square_of(passed);
    }
    if (fields.size() > 4 && !read_count(fields[4], p.halfmove_clock)) {
        problem = "the half-move clock \"" + std::string(fields[4]) + "\" is not a count";
        return false;
    }
    if (fields.size() > 5 && !read_count(fields[5], p.move_number)) {
        problem = "the move number \"" + std::string(fields[5]) + "\" is not a count";
        return false;
    }
    // Some interfaces number the first move 0.
    if (p.move_number == 0) p.move_number = 1;
    // Must come last, as it compares the rights with the pieces and the side to move, all read
    // above.
    drop_impossible_rights(p);
    return true;
}

std::string write_fen(const Position& p) {
    std::string fen;
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char piece = at(p, 8 * row + file);
            if (piece == '.') {
                ++empty;
                continue;
            }
            // A run of empty squares is written when a piece or the end of the rank closes it: a
            // rank with only its e pawn gone becomes "PPPP1PPP".
            if (empty > 0) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += piece;
        }
        if (empty > 0) fen += static_cast<char>('0' + empty);
        if (row < 7) fen += '/';
    }
    fen += p.white_to_move ? " w " : " b ";
    std::string rights;
    for (std::size_t i = 0; i < 4; ++i)
        if (p.castling[i]) rights += CASTLING_LETTERS[i];
    fen += rights.empty() ? "-" : rights;
    fen += ' ';
    fen += p.en_passant < 0 ? "-" : square_name(p.en_passant);
    fen += ' ' + std::to_string(p.halfmove_clock) + ' ' + std::to_string(p.move_number);
    return fen;
}

// An empty result means the side to move has no legal move; whether that is mate or stalemate is
// not told apart here.
std::vector<std::string> legal_moves(const Position& p) {
    std::vector<std::string> moves;
    for (int from = 0; from < 64; ++from)
        if (own(at(p, from), p.white_to_move)) add_piece_moves(p, from, moves);
    add_castlings(p, moves);
    return keep_legal(p, moves);
}

bool is_legal(const Position& p, std::string_view move) {
    // Must come first: square_of and at() below rely on the text having the form of a move.
    if (!is_move_text(move)) return false;
    const int from = square_of(move.substr(0, 2));
    if (!own(at(p, from), p.white_to_move)) return false;
    std::vector<std::string> moves;
    // Only the piece on the from square is tried, which spares generating the whole list. The
    // comparison is by text, so a pawn reaching the last rank without a promotion letter is not
    // legal.
    add_piece_moves(p, from, moves);
    if (kind_of(at(p, from)) == 'k') add_castlings(p, moves);
    for (const std::string& legal : keep_legal(p, moves))
        if (legal == move) return true;
    return false;
}

void make_move(Position& p, std::string_view move) {
    const int from = square_of(move.substr(0, 2));
    const int to = square_of(move.substr(2, 2));
    const char piece = at(p, from);
    const char kind = kind_of(piece);
    // Read before the board changes, because both the en passant test and the half-move clock need
    // to know what stood on the target square.
    const bool capture = at(p, to) != '.';
    if (kind == 'k' && (from == E1 || from == E8) && (to - from == 2 || from - to == 2)) {
        // The rook jumps over the king.
        const int rook_from = to > from ? from + 3 : from - 4;
        const int rook_to = to > from ? from + 1 : from - 1;
        at(p, rook_to) = at(p, rook_from);
        at(p, rook_from) = '.';
    }
    // En passant: the pawn taken stands beside the one that takes.
    if (kind == 'p' && from % 8 != to % 8 && !capture) at(p, 8 * (from / 8) + to % 8) = '.';
    // The promotion letter may be in either case; the new piece takes the pawn's colour. Without a
    // fifth letter the pawn stays a pawn.
    at(p, to) = kind == 'p' && move.size() == 5 ? piece_of(kind_of(move[4]), is_white(piece)) : piece;
    at(p, from) = '.';

    // A king that moves loses both rights; a rook that leaves its corner,
    // or is taken there, its own.
    if (kind == 'k') {
        const std::size_t first = is_white(piece) ? 0 : 2;
        p.castling[first] = p.castling[first + 1] = false;
    }
    // Both ends of the move count: a rook going from h1 to take on h8 ends White's and Black's
    // king-side rights at once.
    for (std::size_t i = 0; i < 4; ++i)
        if (from == ROOK_CORNERS[i] || to == ROOK_CORNERS[i]) p.castling[i] = false;
    // The passed square is the middle of the step: e2e4 gives (52 + 36) / 2 = 44, e3. It is set
    // after a double step even if no enemy pawn can take there, and any other move clears it.
    p.en_passant = kind == 'p' && (to - from == 16 || from - to == 16) ? (from + to) / 2 : -1;
    p.halfmove_clock = kind == 'p' || capture ? 0 : p.halfmove_clock + 1;
    // The number grows after Black's move, so this must run before the side to move is flipped.
    if (!p.white_to_move) ++p.move_number;
    p.white_to_move = !p.white_to_move;
}
