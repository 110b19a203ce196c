// The lines a UCI interface sends, read into plain records: the words of a
// line, the position it asks for and the limits of a "go". Nothing here
// knows the engine; what it cannot honour is decided by the front.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// The words of a line, split at blanks and tabs.
std::vector<std::string_view> split_words(std::string_view line);

// The position of the initial setup, as interfaces write it in a "position
// fen" line.
inline constexpr std::string_view INITIAL_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct PositionRequest {
    bool well_formed = false;  // false: the words make no position command
    std::string fen;           // the FEN as given, INITIAL_FEN for startpos
    std::vector<std::string> moves;
    std::string problem;       // what is wrong, in words, when !well_formed
};

// words: the whole line, "position" first.
PositionRequest read_position(const std::vector<std::string_view>& words);

// A move text as the engine reads it: two squares and an optional promotion
// letter, lower case (an interface's upper-case promotion letter is made
// lower case).
bool is_move_text(std::string_view text);
std::string engine_move_text(std::string_view text);

// A figure the go did not give (every figure given is within a trillion
// of 0, so -1 is one that can be given).
constexpr std::int64_t NOT_GIVEN = std::numeric_limits<std::int64_t>::min();
// A go figure beyond this, either way, is read as this: a trillion
// milliseconds are 31 years, and far more plies or nodes than any search, so
// the front's sums and products of times stay within their type.
constexpr std::int64_t LARGEST_GO_FIGURE = 1'000'000'000'000;

struct GoRequest {
    std::int64_t wtime = NOT_GIVEN, btime = NOT_GIVEN;  // milliseconds
    std::int64_t winc = NOT_GIVEN, binc = NOT_GIVEN;
    std::int64_t movestogo = NOT_GIVEN;
    std::int64_t movetime = NOT_GIVEN;
    std::int64_t depth = NOT_GIVEN;
    std::int64_t nodes = NOT_GIVEN;
    std::int64_t mate = NOT_GIVEN;
    bool infinite = false;
    bool ponder = false;
    bool searchmoves = false;
    std::string problem;  // words that made no sense, "" when none
};

// words: the whole line, "go" first.
GoRequest read_go(const std::vector<std::string_view>& words);
