// The program's fixed texts, board diagrams built from a simple position
// description, and a reader that walks a captured standard output line by
// line.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace e2e {

inline constexpr std::string_view BANNER = "\nThis is Vidro v. 0.25 RK\n\nType 'help' for a list of commands.\n";
inline constexpr std::string_view LOG_SEPARATOR = "------------------------------\n";
inline constexpr std::string_view NOT_A_COMMAND = "Command could not be interpreted. Press '?' for help.\n";
inline constexpr std::string_view NOT_STARTED = "You haven't started any game.\n";

std::string help_text();

enum class Player { human, computer };
std::string settings_text(Player white, Player black, bool black_to_move, bool game_started);

// The console occupancy dump of a bitboard: bit 0 first, eight to a row,
// then an empty line.
std::string occupancy_dump(std::uint64_t bits);

// A position as eight rank strings, rank 8 first, files a to h: KQRBNP for
// White, kqrbnp for Black, '.' for an empty square.
using Position = std::array<std::string, 8>;
Position initial_position();

// Moves the piece of a coordinate move such as "e2e4" (whatever stands on
// the target is replaced); a fifth letter promotes to that piece, in the
// mover's colour. No castling or en-passant side effects.
Position moved(Position p, std::string_view move);
Position moved(Position p, std::initializer_list<std::string_view> moves);
char piece_at(const Position& p, std::string_view square);
void clear_square(Position& p, std::string_view square);

// The diagram that "visa" and xboard "dumpa" print, escape sequences and all.
std::string diagram(const Position& p);

// What one engine search printed.
struct SearchLines {
    int branch_factor = 0;
    std::vector<int> time_per_move;  // one per completed iteration
    int re_searches = 0;             // "R-alpha" and "R-beta" lines
    int value = 0;
    int ply = 0;
};

class OutputReader {
public:
    explicit OutputReader(std::string_view text);

    // Consumes the lines of block (which ends with a newline) if they come next.
    ::testing::AssertionResult text(std::string_view block);
    // Consumes a diagram and reads the position off it.
    ::testing::AssertionResult any_diagram(Position* seen);
    ::testing::AssertionResult diagram(const Position& expected);
    // Consumes one "White: m:s, Black: m:s" line.
    ::testing::AssertionResult clock_line();
    // Consumes the progress lines of one search, "Branch factor" to "Value".
    ::testing::AssertionResult search(SearchLines* seen);
    // Consumes one "move xxxx" line and stores the move text.
    ::testing::AssertionResult engine_move(std::string* move);
    ::testing::AssertionResult at_end() const;

private:
    std::string context() const;
    std::vector<std::string> lines_;
    bool ends_with_newline_ = true;
    std::size_t next_ = 0;
};

// True when each of lines is a whole line of text, in this order (other
// lines may come between them).
::testing::AssertionResult has_lines_in_order(std::string_view text, std::initializer_list<std::string_view> lines);
std::size_t count_of(std::string_view text, std::string_view piece);

}  // namespace e2e
