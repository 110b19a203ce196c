#include "uci/engine_output.h"

#include <charconv>
#include <cstdlib>

// The engine's mate scores: a side mated at a node of remaining depth d
// scores MATE_SCORE_BASE + d, so the further a mate lies from the root, the
// nearer its score to that base.
#include "search/alfabeta.h"

namespace {

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Reads a signed number at the start of text and moves past it.
bool take_number(std::string_view& text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{}) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

bool take(std::string_view& text, std::string_view word) {
    if (!starts_with(text, word)) return false;
    text.remove_prefix(word.size());
    return true;
}

}  // namespace

std::string unknown_word_answer(std::string_view word) { return "Error (unknown command): " + std::string(word); }

EngineLine read_engine_line(std::string_view line, std::string_view sync) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    EngineLine result;
    if (!sync.empty() && line == unknown_word_answer(sync)) {
        result.kind = EngineLineKind::SYNC;
        return result;
    }
    std::string_view rest = line;
    if (take(rest, "Value = ") && take_number(rest, result.value) && take(rest, " (ply = ") &&
        take_number(rest, result.ply) && rest == ")") {
        result.kind = EngineLineKind::VALUE;
        return result;
    }
    result.value = 0;
    result.ply = 0;
    if (starts_with(line, "move ")) {
        result.kind = EngineLineKind::MOVE;
        result.move = std::string(line.substr(5));
    } else if (line == "ERROR, NO LEGAL MOVE FOUND!") {
        result.kind = EngineLineKind::NO_LEGAL_MOVE;
    } else if (starts_with(line, "Illegal move") || starts_with(line, "Error (") || starts_with(line, "tellusererror")) {
        result.kind = EngineLineKind::REFUSAL;
    }
    return result;
}

std::string uci_score(int value, int ply) {
    const int magnitude = std::abs(value);
    if (magnitude <= MATE_SCORE_BASE) return "cp " + std::to_string(value);
    // The mated side is to move at this many plies from the root: odd when
    // it is the opponent, even when it is the engine.
    int mated_at = ply - (magnitude - MATE_SCORE_BASE);
    if (mated_at < 1) mated_at = 1;
    const int moves = value > 0 ? (mated_at + 1) / 2 : (mated_at > 1 ? mated_at / 2 : 1);
    return "mate " + std::to_string(value > 0 ? moves : -moves);
}
