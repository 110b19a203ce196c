// Builders of the board tables and the initial position.
//
// Square s: row s / 8 (row 0 is rank 8), file s % 8 (file 0 is a), so a8 is
// 0 and h1 is 63. White starts on squares 48 to 63.
#include "board/bitboards.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Fills the lookup tables a bitboard move generator reads, then allocates a board and sets up the
// initial position on it. Everything lives in the globals below, which hold no useful values until
// set_bitboards has run. The builders read one another's results through these globals as well as
// through their parameters, so set_bitboards calls them in dependency order: single-bit masks,
// rotation maps, diagonal geometry, attack sets, and last the tables derived from attack sets.
// Sliding attacks are looked up by square and by the occupancy pattern of one line, and the
// rotated maps exist to make each file or diagonal a run of adjacent bits.
SquareTable square;
SquareTable lower;
Table16 bits_in_16bits;
Table16 first_bit_in_16bits;

// Each map turns a square number into a bit number of one orientation, or back. For example e4,
// square 36, is bit 35 in the 90 degree layout, bit 39 in NE and bit 31 in NW.
SquareMap rotate0to90;
SquareMap rotate90to0;
SquareMap rotate0toNE;
SquareMap rotateNEto0;
SquareMap rotate0toNW;
SquareMap rotateNWto0;

std::array<int, 9> ones;
std::array<int, 6> pieceval;
std::array<int, 129> promotion_piece;
ColourRanks pawn_start;
ColourRanks pawn_lastrow;
ColourRanks pawn_passantrow;
SquareMap diagNE_length;
SquareMap diagNE_start;
SquareMap diagNW_length;
SquareMap diagNW_start;

// The slider members are indexed by square, then by the occupancy pattern of the line through it.
Attack attack;
std::array<OccupancyBits, 64> occupancy_bits;
SquareTable empty_board_lines;
SquareTable empty_board_diagonals;
std::array<DiagonalIndex, 64> diagonal_index;

// Null until set_bitboards allocates it.
Board* board = nullptr;

namespace {

int row_of(int s) { return s / 8; }
int file_of(int s) { return s % 8; }
bool on_board(int row, int file) { return row >= 0 && row < 8 && file >= 0 && file < 8; }

}  // namespace

void set_square(SquareTable& table) {
    table[0] = 1;
    for (int s = 1; s < 64; ++s) table[s] = table[s - 1] * 2;
}

// Entry s holds the bits strictly below s, without s itself: lower[3] is 7, bits 0 to 2. fbit
// relies on that exclusion.
void set_lower(SquareTable& table) {
    table[0] = 0;
    table[1] = 1;
    for (int s = 2; s < 64; ++s) table[s] = 2 * table[s - 1] + 1;
}

int iterated_bitcount(bitboard b) {
    int count = 0;
    while (b != 0) {
        count += static_cast<int>(b & 1);
        b >>= 1;
    }
    return count;
}

// Binary search for the lowest set bit: a probe at m asks first whether any
// bit lies below m, then whether bit m itself is set.
int fbit(bitboard b) {
    int lo = 0;
    int hi = 0;
    // Bit 31 is tested on its own, which leaves 31 squares below it or 32 above it, few enough for
    // six probes.
    if (b & lower[31]) {
        lo = 0;
        hi = 30;
    } else if (b & square[31]) {
        return 31;
    } else {
        lo = 32;
        hi = 63;
    }
    // With bits 3 and 5 set, the probes go to 15, 7 and 3, and bit 3 is returned. An empty board
    // takes the upper half and probes 47, 55, 59, 61, 62 and 63; then lo passes hi and the answer
    // is -1.
    for (int probe = 0; probe < 6 && lo <= hi; ++probe) {
        const int m = (lo + hi) / 2;
        if (b & lower[m]) {
            hi = m - 1;
        } else if (b & square[m]) {
            return m;
        } else {
            lo = m + 1;
        }
    }
    return -1;
}

void set_bits_in_16bits(Table16& table) {
    for (int v = 0; v < 65536; ++v) table[v] = iterated_bitcount(static_cast<bitboard>(v));
}

// Entry 0 receives fbit's -1, as no bit is set there. Both square and lower must be filled before
// this runs.
void set_first_bit_in_16bits(Table16& table) {
    for (int v = 0; v < 65536; ++v) table[v] = fbit(static_cast<bitboard>(v));
}

// 90 degrees: file f becomes byte f, rank 1 in its lowest bit.
void set_rotate0to90(SquareMap& table) {
    for (int s = 0; s < 64; ++s) table[s] = 8 * file_of(s) + 7 - row_of(s);
}

// Inverse of set_rotate0to90, written out directly, so unlike the NE and NW inverses it does not
// need the forward map first.
void set_rotate90to0(SquareMap& table) {
    for (int f = 0; f < 8; ++f)
        for (int b = 0; b < 8; ++b) table[8 * f + b] = 8 * (7 - b) + f;
}

// The 15 diagonals laid end to end, each numbered from its lower end: first
// those starting on the edge file (lengths 1 to 8), then those starting on
// rank 1 (lengths 7 down to 1).
namespace {

// edge_file is the file the first eight diagonals start on; the other seven
// start on rank 1 at rank1_first, rank1_first + rank1_dir, ...
void number_diagonals(SquareMap& table, int edge_file, int rank1_first, int rank1_dir, int step) {
    int n = 0;
    // Diagonal i starts on row i of the edge file and has i + 1 squares. For NE, a8 gets 0, a7 and
    // b8 get 1 and 2, and the long diagonal from a1 to h8 gets 28 to 35.
    for (int i = 0; i < 8; ++i)
        for (int k = 0, s = 8 * i + edge_file; k <= i; ++k, s += step) table[s] = n++;
    // Numbering carries on from 36. For NE the starts run from b1 to h1, which gets 63; for NW
    // they run from g1 to a1.
    for (int len = 7; len >= 1; --len)
        for (int k = 0, s = rank1_first + (7 - len) * rank1_dir; k < len; ++k, s += step)
            table[s] = n++;
}

// Requires forward to be a complete permutation of 0 to 63; otherwise some entries of inverse
// would stay unwritten.
void invert(const SquareMap& forward, SquareMap& inverse) {
    for (int i = 0; i < 64; ++i) inverse[forward[i]] = i;
}

}  // namespace

void set_rotate0toNE(SquareMap& table) { number_diagonals(table, 0, 57, 1, -7); }

// Reads the global rotate0toNE, not a parameter, so that map must be built first.
void set_rotateNEto0(SquareMap& table) { invert(rotate0toNE, table); }

void set_rotate0toNW(SquareMap& table) { number_diagonals(table, 7, 62, -1, -9); }

void set_rotateNWto0(SquareMap& table) { invert(rotate0toNW, table); }

// Entry n is a mask of the n lowest bits: ones[3] is 7. Index 8 is needed for the full length of a
// long diagonal.
void set_ones(std::array<int, 9>& table) {
    for (int n = 0; n <= 8; ++n) table[n] = (1 << n) - 1;
}

void set_pieceval(std::array<int, 6>& table) {
    table[PAWN] = 100;
    table[ROOK] = 500;
    table[KNIGHT] = 300;
    table[BISHOP] = 300;
    table[QUEEN] = 900;
    table[KING] = 10000;
}

void set_pawn_start(ColourRanks& table) {
    table[WHITE] = 0x00FF000000000000ULL;
    table[BLACK] = 0x000000000000FF00ULL;
}

void set_pawn_lastrow(ColourRanks& table) {
    table[WHITE] = 0x00000000000000FFULL;
    table[BLACK] = 0xFF00000000000000ULL;
}

// The rank a pawn reaches with its double step: rank 4 for White, rank 5 for Black.
void set_pawn_passantrow(ColourRanks& table) {
    table[WHITE] = 0x000000FF00000000ULL;
    table[BLACK] = 0x00000000FF000000ULL;
}

void set_diagNE_length(SquareMap& table) {
    for (int s = 0; s < 64; ++s) {
        // Row plus file is constant along a NE diagonal. For e4 the sum is 8, so the length is 7:
        // b1 to h7.
        const int sum = row_of(s) + file_of(s);
        table[s] = sum <= 7 ? sum + 1 : 15 - sum;
    }
}

// Lower-left end: step south-west until the a-file or rank 1.
void set_diagNE_start(SquareMap& table) {
    for (int s = 0; s < 64; ++s) {
        int t = s;
        while (file_of(t) != 0 && row_of(t) != 7) t += 7;
        table[s] = t;
    }
}

void set_diagNW_length(SquareMap& table) {
    // Row minus file is constant along a NW diagonal. It is 0 on the one from h1 to a8, which has
    // all 8 squares.
    for (int s = 0; s < 64; ++s) table[s] = 8 - std::abs(row_of(s) - file_of(s));
}

// Lower-right end: step south-east until the h-file or rank 1.
void set_diagNW_start(SquareMap& table) {
    for (int s = 0; s < 64; ++s) {
        int t = s;
        while (file_of(t) != 7 && row_of(t) != 7) t += 9;
        table[s] = t;
    }
}

// Knight, king and pawn sets are marked on a 12 x 12 scratch board, the real
// board with a two-cell margin, so jumps off the edge land harmlessly in the
// margin and need no bounds tests.
namespace {

constexpr int SCRATCH = 12;
using Scratch = std::array<int, SCRATCH * SCRATCH>;

// The offset of 2 on both axes maps rows and files from -2 to 9 into the scratch array, enough for
// a knight's longest jump from any edge.
int cell(int row, int file) { return (row + 2) * SCRATCH + file + 2; }

bitboard collect(Scratch& marks) {
    bitboard result = 0;
    for (int s = 0; s < 64; ++s)
        if (marks[cell(row_of(s), file_of(s))]) result |= square[s];
    // The whole scratch board is wiped, margin included, so the caller can mark the next square's
    // targets at once.
    marks.fill(0);
    return result;
}

struct Step {
    int drow;
    int dfile;
};

template <std::size_t N>
void set_leaper(std::array<bitboard, 64>& table, const std::array<Step, N>& steps) {
    Scratch marks{};
    for (int s = 0; s < 64; ++s) {
        for (const Step& st : steps) marks[cell(row_of(s) + st.drow, file_of(s) + st.dfile)] = 1;
        table[s] = collect(marks);
    }
}

}  // namespace

void set_attack_knight(std::array<bitboard, 64>& table) {
    constexpr std::array<Step, 8> jumps{
        {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}}};
    set_leaper(table, jumps);
}

void set_attack_king(std::array<bitboard, 64>& table) {
    constexpr std::array<Step, 8> steps{
        {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}}};
    set_leaper(table, steps);
}

// One pass marks both colours: a white pawn attacks towards rank 8 (row - 1),
// a black pawn towards rank 1 (row + 1).
void set_attack_pawn(std::array<std::array<bitboard, 64>, 2>& table) {
    Scratch white{};
    Scratch black{};
    for (int s = 0; s < 64; ++s) {
        const int r = row_of(s);
        const int f = file_of(s);
        white[cell(r - 1, f - 1)] = 1;
        white[cell(r - 1, f + 1)] = 1;
        black[cell(r + 1, f - 1)] = 1;
        black[cell(r + 1, f + 1)] = 1;
        table[WHITE][s] = collect(white);
        table[BLACK][s] = collect(black);
    }
}

// Slider entries: walk from s one square at a time in each direction of the
// line; every square reached belongs to the entry, and the walk stops after
// the first square whose pattern bit is set. position_of tells a square's bit
// in the pattern.
namespace {

template <typename PositionOf>
bitboard walk(int s, int drow, int dfile, int pattern, PositionOf position_of) {
    bitboard reached = 0;
    int r = row_of(s) + drow;
    int f = file_of(s) + dfile;
    while (on_board(r, f)) {
        const int t = 8 * r + f;
        reached |= square[t];
        if (pattern & (1 << position_of(t))) break;
        r += drow;
        f += dfile;
    }
    return reached;
}

}  // namespace

void set_attack_hslider(std::array<std::array<bitboard, 256>, 64>& table) {
    auto position = [](int t) { return file_of(t); };
    for (int s = 0; s < 64; ++s)
        for (int p = 0; p < 256; ++p)
            table[s][p] = walk(s, 0, -1, p, position) | walk(s, 0, 1, p, position);
}

void set_attack_vslider(std::array<std::array<bitboard, 256>, 64>& table) {
    // Rank 1 is the lowest bit, the same order set_rotate0to90 gives a file's byte; the two must
    // agree.
    auto position = [](int t) { return 7 - row_of(t); };
    for (int s = 0; s < 64; ++s)
        for (int p = 0; p < 256; ++p)
            table[s][p] = walk(s, 1, 0, p, position) | walk(s, -1, 0, p, position);
}

void set_attack_sliderNE(std::array<std::array<bitboard, 256>, 64>& table) {
    for (int s = 0; s < 64; ++s) {
        // Subtracting the number of the diagonal's lower end turns a rotated bit number into a
        // position from 0 up. On e4's NE diagonal, b1 has number 36 and e4 has 39, so e4 is
        // position 3. The rotation map, the starts and the lengths must already be filled.
        const int base = rotate0toNE[diagNE_start[s]];
        auto position = [base](int t) { return rotate0toNE[t] - base; };
        // Only patterns that fit the diagonal's length are written; a diagonal of 7 squares uses
        // 128 of the 256 entries.
        for (int p = 0; p < (1 << diagNE_length[s]); ++p)
            table[s][p] = walk(s, 1, -1, p, position) | walk(s, -1, 1, p, position);
    }
}

void set_attack_sliderNW(std::array<std::array<bitboard, 256>, 64>& table) {
    for (int s = 0; s < 64; ++s) {
        const int base = rotate0toNW[diagNW_start[s]];
        auto position = [base](int t) { return rotate0toNW[t] - base; };
        for (int p = 0; p < (1 << diagNW_length[s]); ++p)
            table[s][p] = walk(s, 1, 1, p, position) | walk(s, -1, -1, p, position);
    }
}

// One square's bit in all four orientations, in the order plain, 90 degrees, NE, NW.
void set_occupancy_bits(std::array<OccupancyBits, 64>& table) {
    for (int s = 0; s < 64; ++s)
        table[s] = OccupancyBits{square[s], square[rotate0to90[s]], square[rotate0toNE[s]], square[rotate0toNW[s]]};
}

// Pattern 0 means no blockers, so the entry is the full reach of a rook. The slider tables must be
// built before this.
void set_empty_board_lines(SquareTable& table) {
    for (int s = 0; s < 64; ++s) table[s] = attack.hslider[s][0] | attack.vslider[s][0];
}

void set_empty_board_diagonals(SquareTable& table) {
    for (int s = 0; s < 64; ++s) table[s] = attack.sliderNE[s][0] | attack.sliderNW[s][0];
}

// For each diagonal direction, the first value is the bit number where the diagonal begins in the
// rotated board and the second is a mask of its length. For e4 these are 36 and 127 for NE, 28 and
// 255 for NW. Shifting the rotated occupancy by the first and masking with the second yields the
// pattern the slider tables are indexed by.
void set_diagonal_index(std::array<DiagonalIndex, 64>& table) {
    for (int s = 0; s < 64; ++s)
        table[s] = DiagonalIndex{static_cast<std::uint8_t>(rotate0toNE[diagNE_start[s]]),
                                 static_cast<std::uint8_t>(ones[diagNE_length[s]]),
                                 static_cast<std::uint8_t>(rotate0toNW[diagNW_start[s]]),
                                 static_cast<std::uint8_t>(ones[diagNW_length[s]])};
}

// Needs square and the three maps back to the plain layout, so it can only run after those
// builders. Fields not assigned below start at zero from the memset.
void set_board(Board* b) {
    std::memset(b, 0, sizeof(Board));
    b->pieces[WHITE][PAWN] = 0x00FF000000000000ULL;
    b->pieces[WHITE][ROOK] = 0x8100000000000000ULL;
    b->pieces[WHITE][KNIGHT] = 0x4200000000000000ULL;
    b->pieces[WHITE][BISHOP] = 0x2400000000000000ULL;
    b->pieces[WHITE][QUEEN] = 0x0800000000000000ULL;
    b->pieces[WHITE][KING] = 0x1000000000000000ULL;
    b->pieces[BLACK][PAWN] = 0x000000000000FF00ULL;
    b->pieces[BLACK][ROOK] = 0x0000000000000081ULL;
    b->pieces[BLACK][KNIGHT] = 0x0000000000000042ULL;
    b->pieces[BLACK][BISHOP] = 0x0000000000000024ULL;
    b->pieces[BLACK][QUEEN] = 0x0000000000000008ULL;
    b->pieces[BLACK][KING] = 0x0000000000000010ULL;

    b->all_pieces[BLACK] = 0;
    for (int s = 0; s < 16; ++s) b->all_pieces[BLACK] |= square[s];
    b->all_pieces[WHITE] = 0;
    for (int s = 48; s < 64; ++s) b->all_pieces[WHITE] |= square[s];

    for (int c = WHITE; c <= BLACK; ++c) {
        b->rot90_pieces[c] = 0;
        b->rotNE_pieces[c] = 0;
        b->rotNW_pieces[c] = 0;
        for (int i = 0; i < 64; ++i) {
            // Bit i of a rotated board is set when the plain square it stands for is occupied. Bit
            // 0 of the 90 degree board stands for a1, so White begins with the two lowest bits of
            // every byte set.
            if (b->all_pieces[c] & square[rotate90to0[i]]) b->rot90_pieces[c] |= square[i];
            if (b->all_pieces[c] & square[rotateNEto0[i]]) b->rotNE_pieces[c] |= square[i];
            if (b->all_pieces[c] & square[rotateNWto0[i]]) b->rotNW_pieces[c] |= square[i];
        }
        b->castling_status[c] = LONG_CASTLING_OK | SHORT_CASTLING_OK;
        b->capture_bonus[c] = 0;
    }
    // Counted in single moves of either side: 100 plies are the fifty moves each of the draw rule.
    b->plies_to_draw = 100;
}

// Must run before anything uses the tables or board. The order matters: square and lower come
// before the bit tables, each forward diagonal map before its inverse, the maps, starts and
// lengths before the diagonal sliders, and the sliders before the empty-board tables.
void set_bitboards() {
    set_square(square);
    set_lower(lower);
    set_bits_in_16bits(bits_in_16bits);
    set_first_bit_in_16bits(first_bit_in_16bits);
    set_rotate90to0(rotate90to0);
    set_rotate0to90(rotate0to90);
    set_rotate0toNE(rotate0toNE);
    set_rotateNEto0(rotateNEto0);
    set_rotate0toNW(rotate0toNW);
    set_rotateNWto0(rotateNWto0);
    set_ones(ones);
    set_pieceval(pieceval);
    set_pawn_start(pawn_start);
    set_pawn_lastrow(pawn_lastrow);
    set_pawn_passantrow(pawn_passantrow);
    set_diagNE_length(diagNE_length);
    set_diagNE_start(diagNE_start);
    set_diagNW_length(diagNW_length);
    set_diagNW_start(diagNW_start);
    set_attack_knight(attack.knight);
    set_attack_king(attack.king);
    set_attack_hslider(attack.hslider);
    set_attack_vslider(attack.vslider);
    set_attack_sliderNE(attack.sliderNE);
    set_attack_sliderNW(attack.sliderNW);
    set_attack_pawn(attack.pawn);
    set_occupancy_bits(occupancy_bits);
    set_empty_board_lines(empty_board_lines);
    set_empty_board_diagonals(empty_board_diagonals);
    set_diagonal_index(diagonal_index);

    // Indexed by powers of two, which is why the table needs 129 entries although only four are
    // given a piece; the others stay 0.
    promotion_piece.fill(0);
    promotion_piece[16] = QUEEN;
    promotion_piece[32] = ROOK;
    promotion_piece[64] = BISHOP;
    promotion_piece[128] = KNIGHT;

    board = static_cast<Board*>(std::calloc(1, sizeof(Board)));
    // Without a board there is nothing to continue with, so the process ends with status 1.
    if (board == nullptr) {
        std::perror("Could not allocate the board");
        std::exit(1);
    }
    set_board(board);
}
