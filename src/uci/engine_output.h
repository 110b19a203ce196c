// The lines the engine prints in xboard mode, as the front needs them: its
// search's value line, its move, its word that it has no move, a refusal of
// a move or a position it was sent, and its answer to a word it does not know, which the
// front sends to learn that everything before it has been answered.
#pragma once

#include <string>
#include <string_view>

enum class EngineLineKind {
    OTHER,          // progress lines, results, the banner: nothing to act on
    VALUE,          // "Value = V (ply = D)", printed once a search has ended
    MOVE,           // "move e2e4"
    NO_LEGAL_MOVE,  // told to move in a finished game
    REFUSAL,        // "Illegal move: ...", "Error (...): ..." or "tellusererror ..."
    SYNC,           // the answer to the awaited unknown word
};

struct EngineLine {
    EngineLineKind kind = EngineLineKind::OTHER;
    int value = 0;     // VALUE: the score from the engine's side, centipawns
    int ply = 0;       // VALUE: the depth of the last completed iteration
    std::string move;  // MOVE
};

// sync: the unknown word whose answer is awaited, "" when none is.
EngineLine read_engine_line(std::string_view line, std::string_view sync);

// The line the engine answers an unknown word with.
std::string unknown_word_answer(std::string_view word);

// The UCI score of a search's value: "cp V", or "mate N" when the value is
// one of the search's mate scores, N in moves, negative when the engine is
// the side being mated.
std::string uci_score(int value, int ply);
