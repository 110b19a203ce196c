// The command loop and the game it runs: the game history, human moves,
// engine moves and the detection of a game's end.
#pragma once

#include "board/bitboards.h"
#include "moves/genmoves.h"

// Player kinds.
constexpr int HUMAN = 1;
constexpr int COMPUTER = 2;

// Results of game_ended.
constexpr int GAME_GOES_ON = 0;
constexpr int STALEMATE = 1;
constexpr int CHECKMATE = 2;
constexpr int FIFTY_MOVES = 3;

// The first history index of a game; entries 0 to 5 stay empty, so the entry
// before a game's first move allows no en passant.
constexpr int HISTORY_START = 6;
// The history index of move number move_number (1 the first) of side (WHITE
// or BLACK), as a game that reached it by moves has it.
constexpr int history_index_of_move(int move_number, int side) { return HISTORY_START + 2 * (move_number - 1) + side; }
constexpr int HISTORY_INITIAL_SIZE = 100;
constexpr int HISTORY_GROWTH = 100;
// Free entries kept above the last played move for the search's move stack.
constexpr int HISTORY_RESERVE = 50;

// Size of the input line buffer; a line holds at most 99 characters.
constexpr int LINE_BUFFER_SIZE = 100;

extern int xboard_mode;

// The game history: historik points to a cell holding the storage pointer.
// Entries from histpos on are scratch space of the running search.
extern Move** historik;
extern int histpos;
extern int hlistsize;

// Appends a copy of move at histpos and grows the storage when fewer than
// the reserve of free entries would remain.
void move2history(const Move* move);

// Resizes the storage to n + 1 entries, keeping its contents; returns n.
int change_list_size(Move** cell, int n);

// After a move: GAME_GOES_ON, STALEMATE, CHECKMATE or FIFTY_MOVES for the
// side colour now to move. An illegal position stops the program.
int game_ended(Board* b, int movenum, int colour);

// Handles a line that is not a command. Returns 1 when a move was made and
// the game goes on, so the engine is to reply; else 0.
int parsemove(const char* line, Board** board_access, int* side, int* started);

// Chooses, makes and announces the engine's move for *side.
void computer_make_move(Board** board_access, int* side, int* started);

// Reads one input line into buffer (LINE_BUFFER_SIZE bytes): its first 99
// characters, without the newline and without one carriage return just
// before it; the rest of a longer line is read and dropped. Returns 0 at
// the end of input, 2 for a line that lost its end that way, else 1.
int read_line(char* buffer);

// The command loop: runs until "quit" or the end of input.
void parse();
