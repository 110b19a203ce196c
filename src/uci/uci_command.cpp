/*
 * Reads one line from the interface in a single pass from left to right. split_words cuts it into
 * views, and read_position and read_go walk that list from word 1, each keyword consuming the
 * words that belong to it. The views point into the caller's line, which must outlive them; the
 * records hold their own strings. Bad input is reported in the record's problem text.
 */
#include "uci/uci_command.h"

#include <algorithm>
#include <charconv>

std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // Nothing was gathered when trailing blanks ran to the end of the line: "go " gives one
        // word, and a blank line none.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Judges the form alone: "e2e2" passes, and so does a promotion letter on a move to any rank.
bool is_move_text(std::string_view text) {
    if (text.size() != 4 && text.size() != 5) return false;
    for (std::size_t i = 0; i < 4; i += 2)
        if (text[i] < 'a' || text[i] > 'h' || text[i + 1] < '1' || text[i + 1] > '8') return false;
    if (text.size() == 5) {
        const char p = text[4];
        if (std::string_view("qrbnQRBN").find(p) == std::string_view::npos) return false;
    }
    return true;
}

std::string engine_move_text(std::string_view text) {
    std::string move(text);
    // Only a fifth character is lowered: "e7e8Q" becomes "e7e8q", while "E2E4" comes back
    // unchanged.
    if (move.size() == 5 && move[4] >= 'A' && move[4] <= 'Z') move[4] = static_cast<char>(move[4] - 'A' + 'a');
    return move;
}

namespace {

std::string joined(const std::vector<std::string_view>& fields) {
    std::string text;
    for (std::string_view f : fields) {
        if (!text.empty()) text += ' ';
        text += f;
    }
    return text;
}

}  // namespace

PositionRequest read_position(const std::vector<std::string_view>& words) {
    PositionRequest request;
    std::size_t i = 1;
    if (i < words.size() && words[i] == "startpos") {
        request.fen = INITIAL_FEN;
        ++i;
    } else if (i < words.size() && words[i] == "fen") {
        ++i;
        std::vector<std::string_view> fields;
        while (i < words.size() && words[i] != "moves") fields.push_back(words[i++]);
        if (fields.empty()) {
            request.problem = "\"position fen\" without a position";
            return request;
        }
        // Single blanks replace whatever spacing the line had; the number of fields and their
        // content are not checked here.
        request.fen = joined(fields);
    } else {
        request.problem = "\"position\" needs \"startpos\" or \"fen\"";
        return request;
    }
    if (i < words.size()) {
        // Only "startpos" can lead to this refusal, since the loop over the FEN fields stops at
        // "moves" or at the end.
        if (words[i] != "moves") {
            request.problem = "unexpected \"" + std::string(words[i]) + "\" after the position";
            return request;
        }
        for (++i; i < words.size(); ++i) request.moves.emplace_back(words[i]);
    }
    request.well_formed = true;
    return request;
}

namespace {

bool read_number(std::string_view text, std::int64_t& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    // from_chars accepts a minus but no plus, hence the skip above. It must also use up the whole
    // word: "12x" fails, as does a figure too large for 64 bits.
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc{} && end == last;
}

}  // namespace

// Reading goes on after a problem, so later limits are still filled in; the first problem is the
// one kept.
GoRequest read_go(const std::vector<std::string_view>& words) {
    GoRequest go;
    struct Field {
        std::string_view name;
        std::int64_t GoRequest::*value;
    };
    static constexpr Field fields[] = {
        {"wtime", &GoRequest::wtime},         {"btime", &GoRequest::btime},       {"winc", &GoRequest::winc},
        {"binc", &GoRequest::binc},           {"movestogo", &GoRequest::movestogo}, {"movetime", &GoRequest::movetime},
        {"depth", &GoRequest::depth},         {"nodes", &GoRequest::nodes},       {"mate", &GoRequest::mate},
    };
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (word == "infinite") {
            go.infinite = true;
            continue;
        }
        if (word == "ponder") {
            go.ponder = true;
            continue;
        }
        if (word == "searchmoves") {
            // The moves follow up to the next keyword; they are not used.
            go.searchmoves = true;
            while (i + 1 < words.size() && is_move_text(words[i + 1])) ++i;
            continue;
        }
        bool known = false;
        for (const Field& f : fields) {
            if (word != f.name) continue;
            known = true;
            std::int64_t value = 0;
            if (i + 1 < words.size() && read_number(words[i + 1], value)) {
                go.*f.value = std::clamp(value, -LARGEST_GO_FIGURE, LARGEST_GO_FIGURE);
                ++i;
            } else if (go.problem.empty()) {
                // The next word is not consumed: in "wtime btime 1000" wtime is reported and btime
                // still gets its 1000.
                go.problem = "\"" + std::string(word) + "\" without a number";
            }
        }
        if (!known && go.problem.empty()) go.problem = "unknown word \"" + std::string(word) + "\"";
    }
    return go;
}
