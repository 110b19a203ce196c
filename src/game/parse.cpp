#include "game/parse.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/display.h"
#include "game/diverse.h"
#include "game/setup.h"
#include "game/timectrl.h"
#include "moves/moves.h"
#include "search/eval.h"
#include "search/iterdeep.h"

int xboard_mode = 0;

Move** historik = nullptr;
int histpos = HISTORY_START;
int hlistsize = HISTORY_INITIAL_SIZE;

namespace {

constexpr int KILLER_COUNT = 10;
constexpr int FRESH_CLOCK = 300000;
constexpr int LOG_LINE_SIZE = 256;

}  // namespace

// ---------------------------------------------------------------- history

int change_list_size(Move** cell, int n) {
    void* grown = std::realloc(*cell, (static_cast<std::size_t>(n) + 1) * sizeof(Move));
    if (grown == nullptr) {
        std::perror("Realloc failed");
        std::exit(1);
    }
    *cell = static_cast<Move*>(grown);
    return n;
}

void move2history(const Move* move) {
    (*historik)[histpos] = *move;
    histpos += 1;
    if (histpos >= hlistsize - (HISTORY_RESERVE - 1)) {
        debuglog("Increasing size of game history.\n");
        hlistsize = change_list_size(historik, hlistsize + HISTORY_GROWTH);
    }
}

// --------------------------------------------------------------- game end

namespace {

// Whether colour, to move in b, has a legal move, is mated or is stalemated.
int mate_or_stalemate(Board* b, int movenum, int colour) {
    PieceMoves list[MOVE_LIST_SIZE];
    int count = 0;
    if (generate_moves_ny(*b, colour, movenum, list, count) != 0) {
        std::printf("Murko\n");
        debuglog("ERROR! ILLEGAL POSITION!");
        std::printf("ERROR! ILLEGAL POSITION!\n");
        std::exit(1);
    }
    for (int i = 0; i < count; ++i) {
        const int from_sq = get_first_bitpos(list[i].from);
        bitboard rest = list[i].targets;
        while (rest != 0) {
            const bitboard to = lowest_square(rest);
            rest &= ~to;
            const Move move = entry_move(*b, colour, list[i], from_sq, to);
            Board scratch;
            makemove(*b, scratch, colour, move, 0);
            if (!in_check(scratch, colour)) return GAME_GOES_ON;
        }
    }
    return in_check(*b, colour) ? CHECKMATE : STALEMATE;
}

}  // namespace

int game_ended(Board* b, int movenum, int colour) {
    if (b->plies_to_draw <= 0) return FIFTY_MOVES;
    return mate_or_stalemate(b, movenum, colour);
}

namespace {

void log_formatted(const char* format, const char* text) {
    char entry[LOG_LINE_SIZE];
    std::snprintf(entry, sizeof entry, format, text);
    debuglog(entry);
}

// Prints the result of a finished game for the side to move in b (history
// position movenum). At the end of the fifty-move count, the side deciding
// on the draw claims it unless it is ahead in material; then the game goes
// on, which it can only do while the side to move has a move: a mate or
// stalemate on the board ends it after all. Returns 1 when the game goes on.
int announce_game_end(int result, Board* b, int movenum, int side_to_move, bool decider_ahead) {
    if (result == FIFTY_MOVES) {
        if (!decider_ahead) {
            std::printf("1/2-1/2 {50 move rule}\n");
            debuglog("Draw according to the 50 move rule claimed");
            return 0;
        }
        result = mate_or_stalemate(b, movenum, side_to_move);
        if (result == GAME_GOES_ON) {
            debuglog("Draw according to the 50 move rule possible");
            return 1;
        }
    }
    const char* text = result == STALEMATE          ? "1/2-1/2 {Stalemate}"
                       : side_to_move == BLACK ? "1-0 {White mates}"
                                               : "0-1 {Black mates}";
    std::printf("%s\n", text);
    if (xboard_mode) {
        log_formatted("output sent = %s", text);
        if (result == STALEMATE) debuglog("Stalemate (Patt)");
    }
    return 0;
}

// Xboard's answer to a line that is no command and no move.
void report_unknown_command(const char* line) {
    std::printf("Error (unknown command): %s\n", line);
    log_formatted("unknown input received = \"%s\"", line);
}

// Records move in the history, makes it on the current position and hands
// the turn to the other side.
void play_on_board(Board** board_access, int* side, const Move& move) {
    move2history(&move);
    Board next;
    makemove(**board_access, next, *side, move, 0);
    **board_access = next;
}

// A console move is played as typed, however the piece got there, as long
// as the game can go on from the position it leaves: the mover's king must
// not be capturable, the opponent's king must not be the piece taken, and
// the target must not hold one of the mover's own pieces, which would leave
// two pieces on one square, a board no game of chess can reach. Castling
// puts its rook down too and takes nothing: the squares of both king and
// rook must be empty, and the rook must be there: a corner without the
// mover's rook would have one appear from nothing beside the king, and a
// knight or bishop standing in the corner would lose its occupancy bits.
bool game_can_go_on_after(const Move& move, const Board& b, int side) {
    if (move.to & b.all_pieces[side]) return false;
    if (move.type & CASTLING_MOVE) {
        const CastlingRook rook = castling_rook(get_first_bitpos(move.to));
        if (!(b.pieces[side][ROOK] & square[rook.from])) return false;
        const bitboard landing = move.to | square[rook.to];
        if (landing & (b.all_pieces[WHITE] | b.all_pieces[BLACK])) return false;
    }
    if (move.to & b.pieces[opponent_of(side)][KING]) return false;
    Board after;
    makemove(b, after, side, move, 0);
    return in_check(after, side) == 0;
}

}  // namespace

// ------------------------------------------------------------ human moves

int parsemove(const char* line, Board** board_access, int* side, int* started) {
    const Move move = str2move(line, **board_access, *side);
    // At the console a move is played as typed, so a text whose origin holds
    // no piece of the side to move is refused like any text that is not a move.
    const bool own_piece = ((**board_access).all_pieces[*side] & move.from) != 0;
    if (move.value == INVALID_MOVE || (!xboard_mode && !own_piece)) {
        if (xboard_mode) {
            report_unknown_command(line);
        } else {
            std::printf("Command could not be interpreted. Press '?' for help.\n");
        }
        return 0;
    }
    if (!xboard_mode && *started == 0) {
        std::printf("You haven't started any game.\n");
        return 0;
    }
    if (!xboard_mode && !game_can_go_on_after(move, **board_access, *side)) {
        std::printf("Illegal move: %s\n", line);
        return 0;
    }
    log_formatted("xboard's move: %s", line);
    if (xboard_mode && !legal_move(move, **board_access, histpos, *side)) {
        char text[LOG_LINE_SIZE];
        std::snprintf(text, sizeof text, "Illegal move: %s", line);
        std::printf("%s\n", text);
        debuglog(text);
        return 0;
    }

    play_on_board(board_access, side, move);
    switch_colors(side);
    if (!xboard_mode) {
        showboard(*board_access);
        showtime(*side);
    }

    const int result = game_ended(*board_access, histpos, *side);
    if (result == GAME_GOES_ON) return *started != 0 ? 1 : 0;
    // A declined fifty-move draw plays on only in a game that was going on:
    // in force mode the interface is still feeding moves and the engine must
    // not start to think.
    const bool was_started = *started != 0;
    *started = 0;
    const bool replier_ahead = result == FIFTY_MOVES && eval(side, *board_access) > 0;
    if (announce_game_end(result, *board_access, histpos, *side, replier_ahead) && was_started) {
        *started = 1;
        return 1;
    }
    return 0;
}

// ----------------------------------------------------------- engine moves

void computer_make_move(Board** board_access, int* side, int* started) {
    const Move move = iterative_deepening_aspiration_search(*board_access, *side, KILLER_COUNT, histpos);
    if (move.from == 0) {
        // The game on the board is over: the search has said so, and the
        // next game starts as usual.
        *started = 0;
        return;
    }
    play_on_board(board_access, side, move);
    if (xboard_mode) {
        char text[6];
        move2str(**board_access, *side, move, text);
        std::printf("move %s\n", text);
        log_formatted("engine's move: move %s", text);
    } else {
        showboard(*board_access);
        showtime(*side);
    }
    const int engine = *side;
    switch_colors(side);

    const int result = game_ended(*board_access, histpos, *side);
    if (result == GAME_GOES_ON) return;
    if (!xboard_mode) *started = 0;
    const bool engine_ahead = result == FIFTY_MOVES && eval(&engine, *board_access) > 0;
    if (announce_game_end(result, *board_access, histpos, *side, engine_ahead)) *started = 1;
}

// ------------------------------------------------------------ the loop

// The line ends at the first newline or at the end of input. Its first 99
// characters are kept; the rest of a longer line is read and dropped, so
// that the tail of an overlong line (say, a long comment in a result line)
// never becomes a move or a command of its own. A carriage return just
// before the line end goes too: a line from a Windows file, or from an
// interface that writes Windows line ends, means what it says.
int read_line(char* buffer) {
    int length = 0;
    bool cut = false;  // characters were dropped after the last one kept
    int c = std::getchar();
    if (c == EOF) return 0;
    for (; c != EOF && c != '\n'; c = std::getchar()) {
        if (length < LINE_BUFFER_SIZE - 1) {
            buffer[length++] = static_cast<char>(c);
        } else {
            cut = true;
        }
    }
    if (!cut && length > 0 && buffer[length - 1] == '\r') length -= 1;
    buffer[length] = '\0';
    return cut ? 2 : 1;
}

namespace {

struct Settings {
    int white_player = HUMAN;
    int black_player = COMPUTER;
    int side_to_move = WHITE;
    int game_started = 0;
};

// Xboard's edit mode: between "edit" and "." the lines build a position.
struct Editing {
    bool active = false;
    EditBoard board{};
};

bool is_line(const char* line, const char* word) { return std::strcmp(line, word) == 0; }
bool has_prefix(const char* line, const char* word) { return std::strncmp(line, word, std::strlen(word)) == 0; }

// Reads the figure after a "time" or "otim" word as "%d" would, without
// overflowing: centiseconds become milliseconds, clamped to the clock's
// range. A line without a figure leaves the clock as it was.
void read_clock(const char* rest, int* clock) {
    while (*rest == ' ' || (*rest >= '\t' && *rest <= '\r')) ++rest;
    bool negative = false;
    if (*rest == '+' || *rest == '-') negative = *rest++ == '-';
    if (*rest < '0' || *rest > '9') return;
    std::int64_t value = 0;
    constexpr std::int64_t cap = std::int64_t{1} << 40;
    for (; *rest >= '0' && *rest <= '9'; ++rest)
        if (value < cap) value = value * 10 + (*rest - '0');
    *clock = clamp_to_int((negative ? -value : value) * 10);
}

void reset_clocks() {
    stop_own_clock();
    stop_opp_clock();
    own_time = FRESH_CLOCK;
    opp_time = FRESH_CLOCK;
}

void engine_turn(Settings& s) {
    start_own_clock();
    computer_make_move(&board, &s.side_to_move, &s.game_started);
    stop_own_clock();
    start_opp_clock();
}

void engine_reply(Settings& s) {
    stop_opp_clock();
    engine_turn(s);
}

// The opponent offers a draw: accepted when the engine is not ahead.
void answer_draw_offer(const Settings& s) {
    const int engine = s.white_player != COMPUTER ? BLACK : WHITE;
    if (eval(&engine, board) <= 0) {
        std::printf("offer draw\n");
        debuglog("draw accepted");
    } else {
        debuglog("draw declined");
    }
}

// Bit i of both sides' north-west rotated occupancy, eight to a row.
void dump_occupancy(const Board* b) {
    const bitboard occ = b->rotNW_pieces[WHITE] | b->rotNW_pieces[BLACK];
    for (int i = 0; i < 64; ++i) {
        std::printf("%c", (occ & square[i]) ? '1' : '0');
        if (i % 8 == 7 && i != 63) std::printf("\n");
    }
    std::printf("\n\n");
}

void handle_move_line(const char* line, Settings& s) {
    if (parsemove(line, &board, &s.side_to_move, &s.game_started)) engine_reply(s);
}

// A position from the GUI replaces the game's when the engine can play it;
// else one line says why and nothing changes. The log records the position
// as the engine now has it.
void take_position(const GivenPosition& setup, const char* fault, Settings& s) {
    if (fault == nullptr) fault = setup_fault(setup);
    if (fault != nullptr) {
        std::printf("tellusererror Illegal position: %s\n", fault);
        log_formatted("Illegal position: %s", fault);
        return;
    }
    install_setup(setup, board, &s.side_to_move);
    log_formatted("Position set up: %s", write_fen(*board, s.side_to_move, histpos).c_str());
    // A mate or stalemate on the board is the game's end, said as after the
    // move that would have reached it.
    const int result = mate_or_stalemate(board, histpos, s.side_to_move);
    if (result != GAME_GOES_ON) announce_game_end(result, board, histpos, s.side_to_move, false);
}

// A line that lost its end to the length limit gives a position other than
// the one the GUI sent.
void set_board_from_fen(const char* fen, bool cut, Settings& s) {
    GivenPosition setup;
    const char* fault = cut ? "the line is longer than 99 characters" : read_fen(fen, setup);
    take_position(setup, fault, s);
}

// "." ends edit mode. The edited position keeps the side to move, the move
// number and the fifty-move count of the game; it castles where kings and
// rooks stand at home, and allows no en passant.
void end_edit(const Editing& e, Settings& s) {
    GivenPosition setup{e.board.position, s.side_to_move, -1, histpos};
    setup.position.plies_to_draw = board->plies_to_draw;
    set_castling_from_placement(setup.position);
    take_position(setup, nullptr, s);
}

// Returns false on "quit", which leaves edit mode too.
bool edit_command(const char* line, Editing& e, Settings& s) {
    if (is_line(line, "quit")) return false;
    if (is_line(line, ".")) {
        e.active = false;
        end_edit(e, s);
    } else if (!edit_line(line, e.board)) {
        report_unknown_command(line);
    }
    return true;
}

// Returns false on "quit". cut: the line lost its end to the length limit.
bool xboard_command(const char* line, bool cut, Settings& s, Editing& e) {
    debuglog(line);
    if (e.active) return edit_command(line, e, s);
    if (is_line(line, "new")) {
        set_board(board);
        s.black_player = COMPUTER;
        s.game_started = 1;
        s.side_to_move = WHITE;
        s.white_player = HUMAN;
        histpos = HISTORY_START;
        reset_clocks();
    } else if (is_line(line, "random")) {
    } else if (is_line(line, "force")) {
        s.game_started = 0;
        stop_own_clock();
        stop_opp_clock();
    } else if (has_prefix(line, "level")) {
    } else if (has_prefix(line, "time")) {
        read_clock(line + 4, &own_time);
    } else if (has_prefix(line, "otim")) {
        read_clock(line + 4, &opp_time);
    } else if (has_prefix(line, "result")) {
        s.game_started = 0;
    } else if (is_line(line, "hard")) {
    } else if (is_line(line, "draw")) {
        answer_draw_offer(s);
    } else if (is_line(line, "dumpa")) {
        showboard(board);
    } else if (is_line(line, "quit")) {
        return false;
    } else if (is_line(line, "white")) {
        s.side_to_move = WHITE;
        s.black_player = COMPUTER;
        s.white_player = HUMAN;
        stop_own_clock();
        stop_opp_clock();
    } else if (is_line(line, "black")) {
        s.white_player = COMPUTER;
        s.side_to_move = BLACK;
        s.black_player = HUMAN;
        stop_own_clock();
        stop_opp_clock();
    } else if (is_line(line, "go")) {
        if (s.side_to_move == WHITE) {
            s.white_player = COMPUTER;
            s.black_player = HUMAN;
        } else {
            s.black_player = COMPUTER;
            s.white_player = HUMAN;
        }
        s.game_started = 1;
        engine_turn(s);
    } else if (has_prefix(line, "setboard ")) {
        set_board_from_fen(line + 9, cut, s);
    } else if (is_line(line, "edit")) {
        e = Editing{true, EditBoard{*board, WHITE}};
    } else {
        handle_move_line(line, s);
    }
    return true;
}

// Returns false on "quit".
bool console_command(const char* line, Settings& s) {
    if (is_line(line, "xboard")) {
        xboard_mode = 1;
        std::printf("\n");
        std::signal(SIGINT, SIG_IGN);
        debuglog("xboard");
    } else if (is_line(line, "hist")) {
    } else if (is_line(line, "quit")) {
        return false;
    } else if (is_line(line, "help") || is_line(line, "?")) {
        showhelp();
    } else if (is_line(line, "visa")) {
        showboard(board);
    } else if (is_line(line, "vitdator")) {
        s.white_player = COMPUTER;
    } else if (is_line(line, "vitman")) {
        s.white_player = HUMAN;
    } else if (is_line(line, "dumpa")) {
        dump_occupancy(board);
    } else if (is_line(line, "svartdator")) {
        s.black_player = COMPUTER;
    } else if (is_line(line, "svartman")) {
        s.black_player = HUMAN;
    } else if (is_line(line, "starta")) {
        if (s.game_started == 1) return true;
        reset_clocks();
        s.game_started = 1;
        histpos = HISTORY_START;
        if (s.white_player == COMPUTER) {
            start_own_clock();
            computer_make_move(&board, &s.side_to_move, &s.game_started);
            stop_own_clock();
        }
        start_opp_clock();
    } else if (is_line(line, "inst")) {
        showsettings(&s.white_player, &s.black_player, &s.side_to_move, &s.game_started);
    } else if (line[0] == '\0') {
    } else {
        handle_move_line(line, s);
    }
    return true;
}

}  // namespace

void parse() {
    Settings settings;
    Editing editing;
    historik = static_cast<Move**>(std::malloc(sizeof(Move*)));
    if (historik == nullptr) {
        std::perror("Could not allocate the game history");
        std::exit(1);
    }
    *historik = static_cast<Move*>(std::calloc(static_cast<std::size_t>(hlistsize), sizeof(Move)));
    if (*historik == nullptr) {
        std::perror("Could not allocate the game history");
        std::exit(1);
    }
    char* line = static_cast<char*>(std::malloc(LINE_BUFFER_SIZE));
    if (line == nullptr) {
        std::perror("Could not allocate the input line");
        std::exit(1);
    }

    bool running = true;
    while (running) {
        if (!xboard_mode) std::fprintf(stderr, ">");
        const int got = read_line(line);
        if (got == 0) break;
        running = xboard_mode ? xboard_command(line, got == 2, settings, editing) : console_command(line, settings);
    }

    std::free(line);
    std::free(*historik);
    std::free(historik);
    historik = nullptr;
    std::free(board);
    board = nullptr;
}
