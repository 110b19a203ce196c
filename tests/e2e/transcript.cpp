/*
 * Builds the texts that the chess program is expected to print and checks captured output against
 * them. A position is eight strings: tests start from the initial one, replay moves on copies and
 * render the result as a diagram, and the parser runs that rendering backwards to recover a
 * position. The reader splits the output into lines once and walks them with one cursor, next_, so
 * its calls must come in the order in which the program printed. A successful call leaves the
 * cursor after what it recognised. A failed diagram or search puts it back where it was, so
 * another check can be tried there.
 */
#include "transcript.h"

#include <cctype>
#include <optional>
#include <regex>
#include <sstream>

namespace e2e {

namespace {

// These lines carry no newline, because the reader compares them with lines already split; the
// renderer adds it. Writing and parsing share them, so a change of format reaches both.
constexpr std::string_view FRAME = "  ---------------------------------";
constexpr std::string_view SEPARATOR = "  |---+---+---+---+---+---+---+---|";
constexpr std::string_view LEGEND = "    A   B   C   D   E   F   G   H";
// Reverse video is what marks a White piece. The letters are the same for both colours, so without
// this sequence the parser could not tell them apart.
constexpr std::string_view REVERSE = "\x1b[7m";
constexpr std::string_view PLAIN = "\x1b[0m";

// Lines come back without their newline, and a final newline opens no extra empty line: "a\nb\n"
// and "a\nb" both give {"a", "b"}, and only the flag tells them apart. Empty text gives no lines
// and sets the flag to true; empty lines in the middle are kept.
std::vector<std::string> split_lines(std::string_view text, bool* ends_with_newline = nullptr) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            if (ends_with_newline != nullptr) *ends_with_newline = false;
            return lines;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (ends_with_newline != nullptr) *ends_with_newline = true;
    return lines;
}

// The diagram shows the queen as "D" and pawns in lower case for both colours.
char shown_letter(char piece) {
    // The cast matters: toupper is undefined for a negative char other than EOF. 'n' and 'N' both
    // come out as 'N', so the colour is lost here and the caller has to add it.
    switch (std::toupper(static_cast<unsigned char>(piece))) {
        case '.': return ' ';
        case 'P': return 'p';
        case 'Q': return 'D';
        default: return static_cast<char>(std::toupper(static_cast<unsigned char>(piece)));
    }
}

// The inverse of shown_letter, with the colour supplied from the escape sequence: 'D' gives 'Q'
// for White and 'q' for Black. Letters the diagram does not use, such as 'Q' or a lower-case 'r',
// give nullopt, which makes the rank line fail.
std::optional<char> piece_of_letter(char letter, bool white) {
    char kind = 0;
    switch (letter) {
        case 'p': kind = 'P'; break;
        case 'D': kind = 'Q'; break;
        case 'R': case 'N': case 'B': case 'K': kind = letter; break;
        default: return std::nullopt;
    }
    return white ? kind : static_cast<char>(std::tolower(static_cast<unsigned char>(kind)));
}

bool is_white(char piece) { return std::isupper(static_cast<unsigned char>(piece)) != 0; }

// Row 0 is rank 8, matching the order of the strings in Position: "e2" gives file 4 and row 7 - 1
// = 6. Nothing is range-checked, so the square must be a letter a to h followed by a digit 1 to 8.
int square_index(std::string_view square, int* file) {
    *file = square[0] - 'a';
    return 7 - (square[1] - '1');  // row, rank 8 first
}

// Reads one rank line ("8 |...|") into row; false on any deviation.
bool read_rank(const std::string& line, int rank, std::string& row) {
    const std::string label = std::to_string(rank) + " ";
    if (line.compare(0, label.size(), label) != 0) return false;
    std::string_view rest(line);
    rest.remove_prefix(label.size());
    row.clear();
    for (int file = 0; file < 8; ++file) {
        if (rest.empty() || rest.front() != '|') return false;
        rest.remove_prefix(1);
        // Only the opening sequence is optional. Each cell, Black's and empty ones too, must close
        // with PLAIN, as the renderer writes it.
        const bool white = rest.substr(0, REVERSE.size()) == REVERSE;
        if (white) rest.remove_prefix(REVERSE.size());
        if (rest.size() < 3 || rest[0] != ' ' || rest[2] != ' ') return false;
        const char letter = rest[1];
        rest.remove_prefix(3);
        if (rest.substr(0, PLAIN.size()) != PLAIN) return false;
        rest.remove_prefix(PLAIN.size());
        if (letter == ' ') {
            // An empty square is never drawn in reverse video, so a highlighted blank is a
            // deviation and not an empty square.
            if (white) return false;
            row += '.';
            continue;
        }
        const std::optional<char> piece = piece_of_letter(letter, white);
        if (!piece) return false;
        row += *piece;
    }
    // After eight cells just the closing bar may remain; trailing characters fail the line.
    return rest == "|";
}

}  // namespace

// The tail matters as well as the whole: the timely answers test waits for the last 20 characters
// as the sign that the full help has arrived.
std::string help_text() {
    return "\nCommand:    Meaning:\n\n"
           "visa         Draw the board\n"
           "starta       Start a new game\n"
           "hist         Show move history\n"
           "inst         Show settings\n"
           "vitdator     Computer plays white\n"
           "vitman       Human plays white (default)\n"
           "svartdator   Computer plays black (default)\n"
           "svartman     Human plays black\n"
           "xboard       enter xboard-mode\n\n"
           "?            Show help\n"
           "help         Show help\n"
           "quit         Quit the program\n\n"
           "If you make a move, it should be written in the form\n"
           "e2e4 for normal moves, and a7a8[q|r|b|n] for pawn promotions.\n";
}

// The two players and the side to move are independent arguments. The note that no game is started
// comes after an empty line and is left out once one has begun.
std::string settings_text(Player white, Player black, bool black_to_move, bool game_started) {
    auto kind = [](Player p) { return p == Player::computer ? "dator\n" : "människa\n"; };
    std::string text = std::string("Vit     : ") + kind(white) + "Svart   : " + kind(black) +
                       "Vems tur: " + (black_to_move ? "svart\n" : "vit\n") +
                       "Algoritm: alfa-beta beskärning (tänker 5.0 drag framåt)\n";
    if (!game_started) text += "\nParti ej startat.\n";
    return text;
}

std::string occupancy_dump(std::uint64_t bits) {
    std::string text;
    for (int i = 0; i < 64; ++i) {
        // The lowest bit is written first, so a value of 1 gives "10000000" as its first row, and
        // bit 8 opens the second.
        text += ((bits >> i) & 1) != 0 ? '1' : '0';
        if (i % 8 == 7) text += '\n';
    }
    return text + "\n";
}

Position initial_position() {
    return {"rnbqkbnr", "pppppppp", "........", "........", "........", "........", "PPPPPPPP", "RNBQKBNR"};
}

char piece_at(const Position& p, std::string_view square) {
    int file = 0;
    const int row = square_index(square, &file);
    return p[row][file];
}

void clear_square(Position& p, std::string_view square) {
    int file = 0;
    const int row = square_index(square, &file);
    p[row][file] = '.';
}

// Works on its own copy, so the caller's position stays as it was and several variations can be
// built from one start.
Position moved(Position p, std::string_view move) {
    int from_file = 0, to_file = 0;
    const int from_row = square_index(move.substr(0, 2), &from_file);
    const int to_row = square_index(move.substr(2, 2), &to_file);
    char piece = p[from_row][from_file];
    // The case of the fifth letter is ignored; the colour comes from the moving piece. "a7a8q"
    // puts 'Q' on a8 when a White pawn moves, and "a2a1q" puts 'q' on a1 for a Black one.
    if (move.size() == 5) {
        const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(move[4])));
        piece = is_white(piece) ? kind : static_cast<char>(std::tolower(static_cast<unsigned char>(kind)));
    }
    p[from_row][from_file] = '.';
    p[to_row][to_file] = piece;
    return p;
}

Position moved(Position p, std::initializer_list<std::string_view> moves) {
    // Moves apply from left to right, each to the result of the one before. A castling move needs
    // a further move for the rook, and an en-passant capture a clear_square for the pawn taken.
    for (std::string_view m : moves) p = moved(p, m);
    return p;
}

std::string diagram(const Position& p) {
    std::string text = std::string(FRAME) + "\n";
    for (int row = 0; row < 8; ++row) {
        text += std::to_string(8 - row) + " ";
        for (char piece : p[row]) {
            text += "|";
            // A White pawn becomes a bar, REVERSE, " p " and PLAIN; a Black one is the same
            // without REVERSE.
            if (piece != '.' && is_white(piece)) text += REVERSE;
            text += ' ';
            text += shown_letter(piece);
            text += ' ';
            text += PLAIN;
        }
        text += "|\n";
        if (row != 7) text += std::string(SEPARATOR) + "\n";
    }
    return text + std::string(FRAME) + "\n" + std::string(LEGEND) + "\n";
}

// ---------------------------------------------------------- OutputReader

OutputReader::OutputReader(std::string_view text) : lines_(split_lines(text, &ends_with_newline_)) {}

std::string OutputReader::context() const {
    std::ostringstream text;
    text << " (at output line " << next_ + 1 << " of " << lines_.size() << ")";
    for (std::size_t i = next_; i < lines_.size() && i < next_ + 3; ++i) text << "\n  | " << lines_[i];
    return text.str();
}

::testing::AssertionResult OutputReader::text(std::string_view block) {
    for (const std::string& want : split_lines(block)) {
        if (next_ >= lines_.size())
            return ::testing::AssertionFailure() << "output ended, expected \"" << want << "\"";
        // The cursor is not put back here: lines matched earlier in the block stay consumed, and
        // the message points at the line that differs.
        if (lines_[next_] != want)
            return ::testing::AssertionFailure() << "expected \"" << want << "\"" << context();
        if (next_ + 1 == lines_.size() && !ends_with_newline_)
            return ::testing::AssertionFailure() << "last line lacks its newline" << context();
        ++next_;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult OutputReader::any_diagram(Position* seen) {
    const std::size_t start = next_;
    auto fail = [&](const char* what) {
        // The cursor goes back before the message is built, so the quoted lines are the start of
        // the supposed diagram; what names the part that failed.
        next_ = start;
        return ::testing::AssertionFailure() << "no diagram: " << what << context();
    };
    if (next_ + 17 > lines_.size()) return fail("too few lines");
    if (lines_[next_] != FRAME) return fail("frame line");
    ++next_;
    Position p;
    for (int row = 0; row < 8; ++row) {
        if (!read_rank(lines_[next_], 8 - row, p[row])) return fail("rank line");
        ++next_;
        if (row != 7) {
            if (lines_[next_] != SEPARATOR) return fail("separator line");
            ++next_;
        }
    }
    if (lines_[next_] != FRAME) return fail("closing frame line");
    ++next_;
    if (lines_[next_] != LEGEND) return fail("file legend");
    ++next_;
    // Written only after the whole diagram has been read, so a failure leaves the caller's
    // position untouched.
    if (seen != nullptr) *seen = p;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult OutputReader::diagram(const Position& expected) {
    const std::size_t start = next_;
    Position seen;
    ::testing::AssertionResult read = any_diagram(&seen);
    if (!read) return read;
    if (seen != expected) {
        // The diagram was well formed and any_diagram has moved past it, so the cursor must be put
        // back here for a mismatch to consume nothing.
        next_ = start;
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << "diagram differs" << context() << "\n  seen / expected:";
        for (int row = 0; row < 8; ++row) failure << "\n  " << seen[row] << "   " << expected[row];
        return failure;
    }
    return ::testing::AssertionSuccess();  // the parse accepts the exact bytes only
}

::testing::AssertionResult OutputReader::clock_line() {
    // Minutes and seconds may each carry a minus sign, and regex_match requires the pattern to
    // cover the entire line.
    static const std::regex clock(R"(White: -?\d+:-?\d+, Black: -?\d+:-?\d+)");
    if (next_ >= lines_.size() || !std::regex_match(lines_[next_], clock))
        return ::testing::AssertionFailure() << "expected a clock line" << context();
    ++next_;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult OutputReader::search(SearchLines* seen) {
    static const std::regex branch(R"(Branch factor = (\d+))");
    static const std::regex per_move(R"(time_per_move = (-?\d+))");
    static const std::regex elapsed(R"(time_elapsed = (-?\d+))");
    static const std::regex value(R"(Value = (-?\d+) \(ply = (\d+)\))");
    const std::size_t start = next_;
    auto fail = [&](const char* what) {
        ::testing::AssertionResult failure = ::testing::AssertionFailure() << "search lines: " << what << context();
        next_ = start;
        return failure;
    };
    std::smatch m;
    SearchLines s;
    if (next_ >= lines_.size() || !std::regex_match(lines_[next_], m, branch)) return fail("no branch factor line");
    s.branch_factor = std::stoi(m[1]);
    ++next_;
    bool after_iteration = false;  // the value line may only follow a completed iteration
    while (true) {
        if (next_ >= lines_.size()) return fail("output ended inside the search");
        const std::string& line = lines_[next_];
        if (line == "R-alpha" || line == "R-beta") {
            // A repeat needs an earlier completed iteration. Clearing the flag below means that
            // another iteration must complete before the value line is accepted.
            if (s.time_per_move.empty()) return fail("the first iteration was repeated");
            ++s.re_searches;
            after_iteration = false;
            ++next_;
        } else if (std::regex_match(line, m, per_move)) {
            s.time_per_move.push_back(std::stoi(m[1]));
            // An iteration is a block of three lines, taken together. The elapsed time is checked
            // for its form but not kept.
            if (next_ + 2 >= lines_.size() || !std::regex_match(lines_[next_ + 1], elapsed) ||
                !lines_[next_ + 2].empty())
                return fail("time_per_move not followed by time_elapsed and an empty line");
            next_ += 3;
            after_iteration = true;
        } else if (std::regex_match(line, m, value)) {
            if (!after_iteration) return fail("value line not after a completed iteration");
            s.value = std::stoi(m[1]);
            s.ply = std::stoi(m[2]);
            ++next_;
            break;
        } else {
            return fail("unexpected line");
        }
    }
    // Iterations run at depth 2, 3, ... up to the depth of the value line.
    if (static_cast<int>(s.time_per_move.size()) != s.ply - 1)
        return fail("completed iterations do not match the depth in the value line");
    if (seen != nullptr) *seen = s;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult OutputReader::engine_move(std::string* move) {
    static const std::regex line(R"(move ([a-h][1-8][a-h][1-8][qrbn]?))");
    std::smatch m;
    if (next_ >= lines_.size() || !std::regex_match(lines_[next_], m, line))
        return ::testing::AssertionFailure() << "expected a \"move\" line" << context();
    // Stores the bare move, such as "e7e5" or "a2a1q", without the leading word, so it can be
    // passed straight to moved().
    if (move != nullptr) *move = m[1];
    ++next_;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult OutputReader::at_end() const {
    if (next_ != lines_.size()) return ::testing::AssertionFailure() << "more output follows" << context();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult has_lines_in_order(std::string_view text, std::initializer_list<std::string_view> lines) {
    const std::vector<std::string> all = split_lines(text);
    std::size_t at = 0;
    for (std::string_view want : lines) {
        while (at < all.size() && all[at] != want) ++at;
        if (at == all.size()) return ::testing::AssertionFailure() << "line \"" << want << "\" missing or out of order";
        // Steps past the match, so a line wanted twice must occur twice in the text.
        ++at;
    }
    return ::testing::AssertionSuccess();
}

std::size_t count_of(std::string_view text, std::string_view piece) {
    std::size_t count = 0;
    // Resumes after each match, so overlapping occurrences are not counted: "aa" is found once in
    // "aaa".
    for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

}  // namespace e2e
