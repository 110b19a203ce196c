// The UCI front's translator driven from one input, for the fuzzer: both
// sides of the conversation and the clock come from standard input, so the
// interface's commands meet every state of the engine's answers without a
// process or a real clock. Each line's first character says what happens:
//
//   G<line>   the interface sends the line
//   E<line>   the engine prints the line
//   S         the engine answers the word the front waits on
//   T<ms>     that many milliseconds pass (0 to 10^7), and the front's
//             deadline is looked at
//   X         the engine's output ends
//   C         the interface's input ends
//
// Any other line is the interface's. The engine's "move" lines carry only
// moves (the engine prints nothing else there), so such a line with another
// text is skipped.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>

#include "uci/engine_output.h"
#include "uci/front.h"
#include "uci/uci_command.h"

namespace {

constexpr std::int64_t LONGEST_STEP_MS = 10'000'000;

std::int64_t step_of(const std::string& text) {
    std::int64_t ms = 0;
    std::from_chars(text.data(), text.data() + text.size(), ms);
    return std::clamp<std::int64_t>(ms, 0, LONGEST_STEP_MS);
}

bool engine_may_print(const std::string& line) {
    return line.rfind("move ", 0) != 0 || is_move_text(std::string_view(line).substr(5));
}

}  // namespace

int main() {
    Front front;
    FrontOutput out;
    std::int64_t now = 1000;
    front_begin(front, now, out);
    std::string line;
    while (!out.quit && std::getline(std::cin, line)) {
        out = FrontOutput{};
        const std::string rest = line.empty() ? "" : line.substr(1);
        switch (line.empty() ? 'G' : line[0]) {
            case 'G': front_gui_line(front, rest, now, out); break;
            case 'E':
                if (engine_may_print(rest)) front_engine_line(front, rest, now, out);
                break;
            case 'S': front_engine_line(front, unknown_word_answer(front.sync_word), now, out); break;
            case 'T':
                now += step_of(rest);
                front_tick(front, now, out);
                break;
            case 'X': front_engine_gone(front, "the engine ended", now, out); break;
            case 'C': front_gui_closed(front, now, out); break;
            default: front_gui_line(front, line, now, out); break;
        }
    }
    return 0;
}
