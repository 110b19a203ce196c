// Making a move by copy: the next position field by field, with every
// derived field (occupancy in four numberings, castling status, the
// fifty-move countdown, the capture bonus) kept in step with the pieces.
#include <gtest/gtest.h>

#include <vector>

#include "game/parse.h"
#include "helpers.h"
#include "moves/moves.h"
#include "support/playout.h"
#include "support/position.h"

using moves_test::expect_consistent;
using moves_test::piece_on;
using moves_test::same_board;
using moves_test::squares;

namespace {

// Makes moves on boards set up from FEN strings and compares the resulting position with
// hand-written values, or with a second way of reaching it. Most tests pass through make, which
// copies into a new board and checks on every call that the input is unchanged and the output
// agrees with itself. The later tests chain moves, feeding each output back in as the next input,
// first along fixed lines for castling rights and then along random games. The last test sets the
// in-place capture against the copying one over many generated positions.
const char* const INITIAL = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// The clock field of 10 leaves 100 - 10 = 90 plies on the countdown, which the castling cases rely
// on.
const char* const CASTLE_READY = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 10 20";

// Builds a move with exactly the piece and type given, without looking at a board. A promotion or
// en-passant capture must therefore be passed with all its type bits.
Move move_of(const char* from, const char* to, int piece, int type) {
    return Move{square[sq(from)], square[sq(to)], piece, type, 0};
}

// Makes the move and checks what every move must keep: the input untouched
// and the output consistent.
Board make(const Board& in, int colour, Move m, int bonus) {
    // Kept to compare with afterwards, since the reference to in alone could not show a change
    // made through makemove.
    const Board copy = in;
    // A separate board rather than a copy of in, so whatever carries over from the old position
    // has to be written by makemove.
    Board out;
    makemove(in, out, colour, m, bonus);
    // These checks are non-fatal because a function that returns a value can't use gtest's fatal
    // ones; the caller still gets the board.
    EXPECT_TRUE(same_board(in, copy)) << "makemove changed its input";
    expect_consistent(out, "after the move");
    return out;
}

TEST(MakeMove, PawnDoubleStepFieldByField) {
    Board in;
    setup_position(INITIAL, in);
    // Lowered from the full 100, so the return to 100 after the pawn move can be told from a field
    // simply copied.
    in.plies_to_draw = 40;
    // A bonus of 9 although the move is quiet: were it wrongly paid, capture_bonus would show 9
    // instead of 0.
    const Board out = make(in, WHITE, move_of("e2", "e4", PAWN, NORMAL_MOVE), 9);

    EXPECT_EQ(out.pieces[WHITE][PAWN], (in.pieces[WHITE][PAWN] & ~square[sq("e2")]) | square[sq("e4")]);
    // Starts at ROOK to pass over the pawns, which rests on PAWN being numbered before the other
    // kinds.
    for (int kind = ROOK; kind <= KING; ++kind) EXPECT_EQ(out.pieces[WHITE][kind], in.pieces[WHITE][kind]);
    EXPECT_EQ(out.pieces[BLACK], in.pieces[BLACK]);

    // Each white occupancy loses exactly e2 and gains exactly e4, in its own
    // numbering; black's are untouched.
    const int e2 = sq("e2"), e4 = sq("e4");
    // One row for each occupancy numbering, with the map from plain square numbers into it. A null
    // map means the plain numbering, where no translation is needed.
    const struct {
        const char* name;
        bitboard before, after;
        const SquareMap* map;
    } occupancies[] = {
        {"all", in.all_pieces[WHITE], out.all_pieces[WHITE], nullptr},
        {"rot90", in.rot90_pieces[WHITE], out.rot90_pieces[WHITE], &rotate0to90},
        {"rotNE", in.rotNE_pieces[WHITE], out.rotNE_pieces[WHITE], &rotate0toNE},
        {"rotNW", in.rotNW_pieces[WHITE], out.rotNW_pieces[WHITE], &rotate0toNW},
    };
    for (const auto& o : occupancies) {
        const bitboard lost = square[o.map ? (*o.map)[e2] : e2];
        const bitboard gained = square[o.map ? (*o.map)[e4] : e4];
        // Bits set before and not after are the squares given up, and the next check is the
        // reverse. Together they pin the change to one square lost and one gained, which a
        // comparison of piece counts would miss.
        EXPECT_EQ(o.before & ~o.after, lost) << o.name;
        EXPECT_EQ(o.after & ~o.before, gained) << o.name;
    }
    EXPECT_EQ(out.all_pieces[BLACK], in.all_pieces[BLACK]);
    EXPECT_EQ(out.rot90_pieces[BLACK], in.rot90_pieces[BLACK]);
    EXPECT_EQ(out.rotNE_pieces[BLACK], in.rotNE_pieces[BLACK]);
    EXPECT_EQ(out.rotNW_pieces[BLACK], in.rotNW_pieces[BLACK]);

    EXPECT_EQ(out.plies_to_draw, 100);
    // 3 is both rights still open; the double step touches neither king nor rook.
    EXPECT_EQ(out.castling_status[WHITE], 3);
    EXPECT_EQ(out.castling_status[BLACK], 3);
    EXPECT_EQ(out.capture_bonus[WHITE], 0);  // a quiet move earns no bonus
    EXPECT_EQ(out.capture_bonus[BLACK], 0);
}

// The countdown: pawn moves and captures start it again, anything else,
// castling included, takes one off.
TEST(MakeMove, FiftyMoveCountdown) {
    // A single move from a given clock; expected is the countdown afterwards, not the FEN's own
    // count, which runs the other way.
    struct Case {
        const char* what;
        const char* fen;
        int colour;
        const char* from;
        const char* to;
        int expected;
    };
    // The countdown is 100 minus the FEN's halfmove clock: 63 gives 37, so a knight move leaves
    // 36, and 99 gives 1, so a king move leaves 0. The en-passant case is both a pawn move and a
    // capture.
    const Case cases[] = {
        {"knight g1-f3 from the start", INITIAL, WHITE, "g1", "f3", 99},
        {"knight from 37", "4k3/8/8/8/8/8/8/4K1N1 w - - 63 40", WHITE, "g1", "f3", 36},
        {"king from 1", "4k3/8/8/8/8/8/8/4K3 w - - 99 80", WHITE, "e1", "e2", 0},
        {"pawn step from 37", "4k3/8/8/8/8/8/4P3/4K3 w - - 63 40", WHITE, "e2", "e3", 100},
        {"black pawn from 37", "4k3/4p3/8/8/8/8/8/4K3 b - - 63 40", BLACK, "e7", "e5", 100},
        {"capture from 37", "4k2r/8/8/8/8/8/8/4K2R w - - 63 40", WHITE, "h1", "h8", 100},
        {"castling from 90", CASTLE_READY, WHITE, "e1", "g1", 89},
        {"en passant from 37", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 63 40", WHITE, "e5", "d6", 100},
    };
    for (const Case& c : cases) {
        Board in;
        setup_position(c.fen, in);
        // Only the two squares are listed in the table, so the piece and the type bits are worked
        // out from the board.
        const Board out = make(in, c.colour, make_move_for(in, c.colour, c.from, c.to), 0);
        EXPECT_EQ(out.plies_to_draw, c.expected) << c.what;
    }
}

// Castling is a single king move of type CASTLING_MOVE, and makemove has to bring the rook along.
// The position is the same for all four cases; the colour argument, not the FEN's side to move,
// decides who castles.
TEST(MakeMove, CastlingMovesKingAndRook) {
    struct Case {
        const char* what;
        int colour;
        const char* king_to;
        bitboard king;
        // Both rooks of the side, the one that stays at home included: after white castles short
        // they stand on a1 and f1.
        bitboard rooks;
    };
    const Case cases[] = {
        {"white short", WHITE, "g1", squares({"g1"}), squares({"a1", "f1"})},
        {"white long", WHITE, "c1", squares({"c1"}), squares({"d1", "h1"})},
        {"black short", BLACK, "g8", squares({"g8"}), squares({"a8", "f8"})},
        {"black long", BLACK, "c8", squares({"c8"}), squares({"d8", "h8"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board in;
        setup_position(CASTLE_READY, in);
        const int other = c.colour == WHITE ? BLACK : WHITE;
        const char* home = c.colour == WHITE ? "e1" : "e8";
        const Board out = make(in, c.colour, move_of(home, c.king_to, KING, CASTLING_MOVE), 7);
        EXPECT_EQ(out.pieces[c.colour][KING], c.king);
        EXPECT_EQ(out.pieces[c.colour][ROOK], c.rooks);
        // King and rooks are all the side has, so the occupancy must be their union. A rook moved
        // in its own set but not in the occupancy would fail here.
        EXPECT_EQ(out.all_pieces[c.colour], c.king | c.rooks);
        // Castling leaves CASTLED behind, not 0, so a side that has castled differs from one that
        // has lost its rights.
        EXPECT_EQ(out.castling_status[c.colour], CASTLED);
        EXPECT_EQ(out.castling_status[other], 3);
        EXPECT_EQ(out.capture_bonus[c.colour], 0);
        EXPECT_EQ(out.plies_to_draw, in.plies_to_draw - 1);
        EXPECT_EQ(out.pieces[other], in.pieces[other]);
    }
}

// The captured pawn is not on the square moved to but beside the capturer: for e5xd6 it is on d5,
// and for d4xe3 on e4.
TEST(MakeMove, EnPassantRemovesThePawnBehindTheTarget) {
    struct Case {
        const char* fen;
        int colour;
        const char* from;
        const char* to;
        const char* victim;
    };
    const Case cases[] = {
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", WHITE, "e5", "d6", "d5"},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", BLACK, "d4", "e3", "e4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        Board in;
        setup_position(c.fen, in);
        const int other = c.colour == WHITE ? BLACK : WHITE;
        // Both type bits are given: the move counts as a capture even though its target square is
        // empty.
        const Board out = make(in, c.colour, move_of(c.from, c.to, PAWN, CAPTURE_MOVE | PASSANT_MOVE), 5);
        EXPECT_EQ(out.pieces[other][PAWN], 0u);
        // Only the victim's square may go from the other side's occupancy; its king has to stay.
        EXPECT_EQ(out.all_pieces[other], in.all_pieces[other] & ~square[sq(c.victim)]);
        EXPECT_EQ(out.pieces[c.colour][PAWN], square[sq(c.to)]);
        // The bonus of 5 is paid as for any other capture.
        EXPECT_EQ(out.capture_bonus[c.colour], 5);
        EXPECT_EQ(out.capture_bonus[other], 0);
    }
}

// The moving piece is given as PAWN and the new piece follows from the promotion bit in the type.
// Each case ends on e8, so only the origin, the type and the expected kind vary.
TEST(MakeMove, PromotionPutsTheChosenPiece) {
    struct Case {
        const char* fen;
        const char* from;
        int type;
        int kind;
    };
    const Case cases[] = {
        {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", "e7", NORMAL_MOVE | QUEEN_PROMOTION_MOVE, QUEEN},
        {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", "e7", NORMAL_MOVE | ROOK_PROMOTION_MOVE, ROOK},
        {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", "e7", NORMAL_MOVE | BISHOP_PROMOTION_MOVE, BISHOP},
        {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", "e7", NORMAL_MOVE | KNIGHT_PROMOTION_MOVE, KNIGHT},
        // Taking on e8: the captured rook goes, the bonus still comes once.
        {"k3r3/3P4/8/8/8/8/8/K7 w - - 0 1", "d7", CAPTURE_MOVE | QUEEN_PROMOTION_MOVE, QUEEN},
        {"k3r3/3P4/8/8/8/8/8/K7 w - - 0 1", "d7", CAPTURE_MOVE | KNIGHT_PROMOTION_MOVE, KNIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " type " << c.type);
        Board in;
        setup_position(c.fen, in);
        in.plies_to_draw = 30;
        const Board out = make(in, WHITE, move_of(c.from, "e8", PAWN, c.type), 3);
        const int e8 = sq("e8");
        EXPECT_EQ(out.pieces[WHITE][PAWN], 0u);
        // piece_on gives the kind found on the square, or -1 if that colour has nothing there, so
        // this line and the check for black below show that e8 has a single owner.
        EXPECT_EQ(piece_on(out, WHITE, e8), c.kind);
        EXPECT_EQ(out.pieces[WHITE][c.kind], in.pieces[WHITE][c.kind] | square[e8]);
        EXPECT_EQ(piece_on(out, BLACK, e8), -1);
        // The lone king is what black has left in each case, whether or not a rook was taken on
        // e8.
        EXPECT_EQ(out.all_pieces[BLACK], squares({"a8"}));
        // A capturing promotion has two reasons for the bonus, yet the total must be 3, not 6.
        EXPECT_EQ(out.capture_bonus[WHITE], 3);
        EXPECT_EQ(out.plies_to_draw, 100);
    }
}

// A black promotion lands on rank 1.
TEST(MakeMove, BlackPromotion) {
    // Repeats promotion for the other colour, where the pawn moves up the square numbers from d2 =
    // 51 to d1 = 59 and the bonus must land in black's slot.
    Board in;
    setup_position("k7/8/8/8/8/8/3p4/7K b - - 0 1", in);
    const Board out = make(in, BLACK, move_of("d2", "d1", PAWN, NORMAL_MOVE | BISHOP_PROMOTION_MOVE), 2);
    EXPECT_EQ(out.pieces[BLACK][BISHOP], squares({"d1"}));
    EXPECT_EQ(out.pieces[BLACK][PAWN], 0u);
    EXPECT_EQ(out.capture_bonus[BLACK], 2);
    EXPECT_EQ(out.capture_bonus[WHITE], 0);
}

// The bonus goes to the mover once for each capture or promotion and never
// for anything else.
TEST(MakeMove, CaptureBonus) {
    struct Case {
        const char* what;
        const char* fen;
        int colour;
        const char* from;
        const char* to;
        // The mover's total after the move, including what it had before.
        int expected;
    };
    const Case cases[] = {
        {"quiet piece move", "4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", WHITE, "g1", "f3", 10},
        {"pawn step", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", WHITE, "e2", "e4", 10},
        {"knight takes", "4k3/8/8/8/8/5p2/8/4K1N1 w - - 0 1", WHITE, "g1", "f3", 14},
        {"black rook takes", "4k3/8/8/8/8/8/8/r5NK b - - 0 1", BLACK, "a1", "g1", 24},
        {"promotion", "k7/4P3/8/8/8/8/8/K7 w - - 0 1", WHITE, "e7", "e8", 14},
        {"capturing promotion", "k3r3/3P4/8/8/8/8/8/K7 w - - 0 1", WHITE, "d7", "e8", 14},
        {"castling", CASTLE_READY, WHITE, "e1", "g1", 10},
    };
    for (const Case& c : cases) {
        Board in;
        setup_position(c.fen, in);
        // Starting totals that are neither zero nor equal show that the bonus is added, not
        // stored, and goes to the right colour: 10 + 4 = 14 for white, 20 + 4 = 24 for black.
        in.capture_bonus = {10, 20};
        const Board out = make(in, c.colour, make_move_for(in, c.colour, c.from, c.to), 4);
        const int other = c.colour == WHITE ? BLACK : WHITE;
        EXPECT_EQ(out.capture_bonus[c.colour], c.expected) << c.what;
        EXPECT_EQ(out.capture_bonus[other], in.capture_bonus[other]) << c.what;
    }
}

// Castling rights over a sequence of moves. Each step is made from the
// previous position; the side to move is not the board's business, so one
// side may move twice.
TEST(MakeMove, CastlingRights) {
    // One move together with both castling statuses expected right after it, white's first.
    struct Step {
        int colour;
        const char* from;
        const char* to;
        int white;
        int black;
    };
    struct Line {
        const char* what;
        std::vector<Step> steps;
    };
    // The statuses read as 3 for both rights, 2 for short only, 1 for long only, 0 for none and 4
    // for castled. Bringing a rook or king home gives nothing back. A rook that takes a rook
    // corner to corner costs both sides the same right, as h8xh1 turns 3, 3 into 1, 1. Once a side
    // is at 4, later king and rook moves leave it there, even a rook leaving h1 again.
    const Line lines[] = {
        {"h1 rook, then king", {{WHITE, "h1", "h2", 1, 3}, {WHITE, "e1", "e2", 0, 3}}},
        {"a1 rook, then back", {{WHITE, "a1", "a2", 2, 3}, {WHITE, "a2", "a1", 2, 3}}},
        {"king and back", {{WHITE, "e1", "f1", 0, 3}, {WHITE, "f1", "e1", 0, 3}}},
        {"black rooks", {{BLACK, "h8", "h7", 3, 1}, {BLACK, "a8", "a7", 3, 0}}},
        {"castled stays castled",
         {{WHITE, "e1", "g1", 4, 3},
          {WHITE, "g1", "g2", 4, 3},
          {BLACK, "a8", "a1", 4, 2},
          {WHITE, "f1", "h1", 4, 2},
          {WHITE, "h1", "h3", 4, 2}}},
        {"black piece takes on h1", {{BLACK, "h8", "h1", 1, 1}}},
        {"white rook takes on a8", {{WHITE, "a1", "a8", 2, 2}}},
        {"black castles long", {{BLACK, "e8", "c8", 3, 4}, {BLACK, "d8", "d1", 3, 4}}},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.what);
        Board b;
        setup_position(CASTLE_READY, b);
        for (const Step& s : line.steps) {
            SCOPED_TRACE(testing::Message() << s.from << "-" << s.to);
            // make returns a new board before the assignment, so b can be both the input and the
            // result. The consistency check therefore runs after every step of the line.
            b = make(b, s.colour, make_move_for(b, s.colour, s.from, s.to), 0);
            EXPECT_EQ(b.castling_status[WHITE], s.white);
            EXPECT_EQ(b.castling_status[BLACK], s.black);
        }
    }
}

// Whatever piece takes the rook on its corner, the right goes with it; a
// capture elsewhere on the back rank leaves the rights alone.
TEST(MakeMove, CaptureOnACornerOnly) {
    Board in;
    setup_position("r3k2r/8/8/8/8/8/1b6/R3K2R b KQkq - 0 1", in);
    Board out = make(in, BLACK, make_move_for(in, BLACK, "b2", "a1"), 0);
    // The bishop takes the a1 rook, so the long right goes and the short one, with its rook still
    // on h1, remains.
    EXPECT_EQ(out.castling_status[WHITE], SHORT_CASTLING_OK);
    EXPECT_EQ(out.castling_status[BLACK], 3);
    EXPECT_EQ(out.pieces[WHITE][ROOK], squares({"h1"}));

    // White's rook on f1 takes the bishop on f8. That square is on black's back rank but is no
    // rook's corner, so both black rights must survive.
    setup_position("r3kb1r/8/8/8/8/8/8/R3KR2 w Qkq - 0 1", in);
    out = make(in, WHITE, make_move_for(in, WHITE, "f1", "f8"), 0);
    EXPECT_EQ(out.castling_status[BLACK], 3);
}

// Long games of random legal moves from several positions: every position
// reached keeps the invariants.
TEST(MakeMove, InvariantsHoldAlongPlayedGames) {
    const char* fens[] = {
        INITIAL,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    };
    // A fixed seed gives the same games on every run, so a failure can be repeated. It isn't set
    // again for each FEN, so the games draw on different stretches of the sequence.
    unsigned seed = 12345;
    for (const char* fen : fens) {
        Board b;
        int side = setup_position(fen, b);
        for (int ply = 0; ply < 80; ++ply) {
            PieceMoves list[MOVE_LIST_SIZE];
            int count = 0;
            // The result can be asserted as 0 because only moves that leave the mover's king out
            // of check are played, so the next side never finds a king to capture.
            ASSERT_EQ(generate_moves_ny(b, side, histpos, list, count), 0);
            std::vector<Move> legal;
            for (int i = 0; i < count; ++i) {
                for (int to = 0; to < 64; ++to) {
                    if (!(list[i].targets & square[to])) continue;
                    const int from = get_first_bitpos(list[i].from);
                    // The generator lists target sets without move types, so each single target
                    // needs its type worked out before the move can be made.
                    const Move m{list[i].from, square[to], list[i].piece,
                                 get_movetype(b, side, from, list[i].piece, square[to]), 0};
                    Board next;
                    makemove(b, next, side, m, 0);
                    // The list is pseudo-legal, so each candidate is made on a scratch board and
                    // kept only if the mover's own king is not attacked afterwards.
                    if (!in_check(next, side)) legal.push_back(m);
                }
            }
            // No legal move means mate or stalemate: this game ends early and the next FEN begins.
            if (legal.empty()) break;
            seed = seed * 1103515245u + 12345u;
            // The low bits of this kind of generator repeat after short cycles, so the lowest
            // eight are dropped before the remainder is taken.
            const Move m = legal[(seed >> 8) % legal.size()];
            // Replays the chosen move through make, which adds the checks that the trial above
            // leaves out.
            b = make(b, side, m, 1);
            (*historik)[histpos++] = m;
            side = side == WHITE ? BLACK : WHITE;
        }
    }
}

// A capture made in place gives the pieces, each colour's occupancy and
// the rotated occupancies of both colours together of the copy makemove
// writes, and made a second time restores the position exactly: every
// capture (en passant and capturing promotions included) of positions from
// random games.
// Both colours' occupancy together in each rotated numbering.
struct Occupied {
    bitboard rot90;
    bitboard rotNE;
    bitboard rotNW;
};

// Joins the colours before comparing. In the union a plain capture clears only the origin, since
// the target is occupied before and after; en passant also fills the target and clears the
// victim's square.
Occupied occupied(const Board& b) {
    return {b.rot90_pieces[WHITE] | b.rot90_pieces[BLACK], b.rotNE_pieces[WHITE] | b.rotNE_pieces[BLACK],
            b.rotNW_pieces[WHITE] | b.rotNW_pieces[BLACK]};
}

TEST(MakeMove, CaptureInPlaceAgreesWithTheCopyAndTakesItselfBack) {
    const std::vector<PlayoutPosition> positions = random_playout_positions(13, 40, 160);
    int captures = 0;
    int passant = 0;
    int promotions = 0;
    for (const PlayoutPosition& p : positions) {
        const Board& before = p.board;
        // The history that goes with the position is passed along, because en-passant captures are
        // generated only from the last move.
        const std::vector<Move> moves = generated_moves(before, p.colour, history_for(p));
        ASSERT_FALSE(moves.empty());
        for (const Move& m : moves) {
            if (!(m.type & CAPTURE_MOVE)) continue;
            // In an en-passant capture the target square is empty and piece_on would give -1, so
            // the victim is named as a pawn outright.
            const int victim = m.type & PASSANT_MOVE ? PAWN : piece_on(before, opponent_of(p.colour), get_first_bitpos(m.to));
            Board copied;
            makemove(before, copied, p.colour, m, 0);
            Board in_place = before;
            // Works on a copy, so that before remains the reference for the comparison after the
            // second call.
            toggle_capture(in_place, p.colour, m, victim);
            ASSERT_EQ(in_place.pieces, copied.pieces) << get_first_bitpos(m.from) << "-" << get_first_bitpos(m.to);
            ASSERT_EQ(in_place.all_pieces, copied.all_pieces);
            // The rotated boards are compared through the union, while the pieces and the plain
            // occupancies above have to match for each colour.
            ASSERT_EQ(occupied(in_place).rot90, occupied(copied).rot90);
            ASSERT_EQ(occupied(in_place).rotNE, occupied(copied).rotNE);
            ASSERT_EQ(occupied(in_place).rotNW, occupied(copied).rotNW);
            // The same call with the same move and victim must undo the first, so a caller has to
            // keep the victim's kind until it takes the capture back.
            toggle_capture(in_place, p.colour, m, victim);
            ASSERT_TRUE(same_board(in_place, before));
            ++captures;
            passant += (m.type & PASSANT_MOVE) != 0;
            promotions += (m.type & PROMOTION_MASK) != 0;
        }
    }
    // Guards against an empty success: if the random games held few captures, or no en passant or
    // promotion among them, the checks in the loop would pass without having tried those cases.
    EXPECT_GT(captures, 5000);
    EXPECT_GT(passant, 0);
    EXPECT_GT(promotions, 0);
}

}  // namespace
