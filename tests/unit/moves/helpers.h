// Shared checks for the move tests: position invariants rebuilt from scratch,
// field-wise comparison of two positions, and a scratch working directory
// for code that writes "log.debug" or is expected to end the process.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "board/bitboards.h"
#include "moves/genmoves.h"
#include "support/position.h"
#include "support/scratch_dir.h"

namespace moves_test {

// Piece kind of colour on square s, or -1.
inline int piece_on(const Board& b, int colour, int s) {
    for (int kind = PAWN; kind <= KING; ++kind)
        if (b.pieces[colour][kind] & square[s]) return kind;
    return -1;
}

inline bitboard squares(std::initializer_list<const char*> names) {
    bitboard result = 0;
    for (const char* name : names) result |= square[8 * ('8' - name[1]) + (name[0] - 'a')];
    return result;
}

// Every derived field must agree with the piece boards: occupancy is their
// union, the colours do not overlap, and the three rotated occupancies are
// exactly what mapping all_pieces square by square gives.
inline void expect_consistent(const Board& b, const std::string& where = "") {
    SCOPED_TRACE(where);
    bitboard seen = 0;
    for (int c = WHITE; c <= BLACK; ++c) {
        bitboard all = 0;
        for (int kind = PAWN; kind <= KING; ++kind) {
            EXPECT_EQ(seen & b.pieces[c][kind], 0u) << "piece boards overlap, colour " << c << " kind " << kind;
            seen |= b.pieces[c][kind];
            all |= b.pieces[c][kind];
        }
        EXPECT_EQ(b.all_pieces[c], all) << "occupancy of colour " << c;
        bitboard r90 = 0, rne = 0, rnw = 0;
        for (int s = 0; s < 64; ++s) {
            if (!(b.all_pieces[c] & square[s])) continue;
            r90 |= square[rotate0to90[s]];
            rne |= square[rotate0toNE[s]];
            rnw |= square[rotate0toNW[s]];
        }
        EXPECT_EQ(b.rot90_pieces[c], r90) << "rot90 of colour " << c;
        EXPECT_EQ(b.rotNE_pieces[c], rne) << "rotNE of colour " << c;
        EXPECT_EQ(b.rotNW_pieces[c], rnw) << "rotNW of colour " << c;
    }
    EXPECT_EQ(b.all_pieces[WHITE] & b.all_pieces[BLACK], 0u);
}

using ::same_board;

using ::ScratchDirTest;

// Inside a death test only standard error is matched; the program's fatal
// messages go to standard output, so the child sends both to one place.
inline void stdout_to_stderr() {
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

}  // namespace moves_test
