// The console texts: the board diagram with its terminal attributes, the
// piece letters, the help text and the Swedish settings (UTF-8 output).
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "game/display.h"
#include "game/parse.h"
#include "support/position.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// ESC[7m turns reverse video on and ESC[0m clears the attributes. Both are kept as named strings
// so that the expected diagram can insert them and without_attributes can strip the same bytes.
const std::string REVERSE = "\x1b[7m";
const std::string OFF = "\x1b[0m";
const std::string FRAME = "  ---------------------------------\n";
const std::string SEPARATOR = "  |---+---+---+---+---+---+---+---|\n";
const std::string LEGEND = "    A   B   C   D   E   F   G   H\n";

// The expected diagram from eight rows of FEN letters, rank 8 first:
// upper case is White (reverse video), lower case Black, '.' an empty square.
std::string diagram(const char* const (&rows)[8]) {
    // The text grows from top to bottom: frame, eight rows with seven separators between them,
    // frame again, then the file letters. Taking the rows as a reference to an array of eight
    // makes a diagram with a missing row a compile error.
    std::string out = FRAME;
    for (int r = 0; r < 8; ++r) {
        out += std::to_string(8 - r) + " ";
        for (int f = 0; f < 8; ++f) {
            const char c = rows[r][f];
            char letter = ' ';
            // Folding the case here leaves colour to the isupper test below, so 'q' and 'Q' both
            // end up as 'D'. The cast matters because toupper is undefined for negative char
            // values.
            switch (std::toupper(static_cast<unsigned char>(c))) {
                // The pawn is the one piece shown in lower case, for White as well as Black.
                case 'P': letter = 'p'; break;
                case 'R': letter = 'R'; break;
                case 'N': letter = 'N'; break;
                case 'B': letter = 'B'; break;
                case 'Q': letter = 'D'; break;
                case 'K': letter = 'K'; break;
                default: break;
            }
            out += "|";
            // Only White's cells start with REVERSE, but each cell ends with OFF, even a black or
            // empty one. An empty cell is therefore three spaces followed by the reset, and a
            // white rook is REVERSE, " R ", OFF.
            if (std::isupper(static_cast<unsigned char>(c))) out += REVERSE;
            out += std::string(" ") + letter + " " + OFF;
        }
        out += "|\n";
        // No separator follows rank 1 (r == 7), since the closing frame comes straight after it.
        if (r != 7) out += SEPARATOR;
    }
    return out + FRAME + LEGEND;
}

std::string board_output(const Board& b) {
    // Each CaptureStdout must be paired with a GetCapturedStdout before the next capture starts,
    // as GoogleTest allows only one stdout capture at a time.
    CaptureStdout();
    showboard(&b);
    return GetCapturedStdout();
}

// The text is taken by value, so the caller's string keeps its attributes. The search starts again
// from the beginning after each erase and stops once the sequence no longer occurs.
std::string without_attributes(std::string text) {
    for (const std::string& seq : {REVERSE, OFF})
        for (auto at = text.find(seq); at != std::string::npos; at = text.find(seq)) text.erase(at, seq.size());
    return text;
}

// The settings come in by value, which gives showsettings addresses to read even when the caller
// passes constants.
std::string settings_output(int white, int black, int side, int started) {
    CaptureStdout();
    showsettings(&white, &black, &side, &started);
    return GetCapturedStdout();
}

// "ä" and "å" in UTF-8.
const std::string AE = "\xc3\xa4";
const std::string AA = "\xc3\xa5";
// Built from AE and AA, which must stay defined above it: strings at namespace scope in one file
// are initialised in order of definition.
const std::string ALGORITHM = "Algoritm: alfa-beta besk" + AE + "rning (t" + AE + "nker 5.0 drag fram" + AA + "t)\n";

}  // namespace

TEST(Display, PieceLetters) {
    struct Case {
        int kind;
        char letter;
    };
    // Besides the six piece kinds, 7 gives a blank, while 6, 8 and -1 give '?'. A change to the
    // range handling has to keep 7 apart from its neighbours.
    const Case cases[] = {{PAWN, 'p'}, {ROOK, 'R'}, {KNIGHT, 'N'}, {BISHOP, 'B'}, {QUEEN, 'D'},
                          {KING, 'K'}, {6, '?'},    {7, ' '},      {8, '?'},      {-1, '?'}};
    for (const Case& c : cases) EXPECT_EQ(getPjasBokstav(c.kind), c.letter) << c.kind;
}

TEST(Display, InitialPosition) {
    Board b;
    set_board(&b);
    const std::string out = board_output(b);
    // Row 0 is rank 8, so Black's lower-case pieces come first, as in a FEN. The literal checks
    // further down do not go through diagram(), so a mistake in that helper cannot hide one in
    // showboard.
    const char* const rows[8] = {"rnbqkbnr", "pppppppp", "........", "........",
                                 "........", "........", "PPPPPPPP", "RNBQKBNR"};
    EXPECT_EQ(out, diagram(rows));

    // Rank 1 spelt out byte by byte.
    EXPECT_NE(out.find("1 |\x1b[7m R \x1b[0m|\x1b[7m N \x1b[0m|\x1b[7m B \x1b[0m|\x1b[7m D \x1b[0m|\x1b[7m K \x1b[0m"
                       "|\x1b[7m B \x1b[0m|\x1b[7m N \x1b[0m|\x1b[7m R \x1b[0m|\n"),
              std::string::npos);

    // Without the attributes the diagram reads as the plain picture.
    EXPECT_EQ(without_attributes(out),
              "  ---------------------------------\n"
              "8 | R | N | B | D | K | B | N | R |\n"
              "  |---+---+---+---+---+---+---+---|\n"
              "7 | p | p | p | p | p | p | p | p |\n"
              "  |---+---+---+---+---+---+---+---|\n"
              "6 |   |   |   |   |   |   |   |   |\n"
              "  |---+---+---+---+---+---+---+---|\n"
              "5 |   |   |   |   |   |   |   |   |\n"
              "  |---+---+---+---+---+---+---+---|\n"
              "4 |   |   |   |   |   |   |   |   |\n"
              "  |---+---+---+---+---+---+---+---|\n"
              "3 |   |   |   |   |   |   |   |   |\n"
              "  |---+---+---+---+---+---+---+---|\n"
              "2 | p | p | p | p | p | p | p | p |\n"
              "  |---+---+---+---+---+---+---+---|\n"
              "1 | R | N | B | D | K | B | N | R |\n"
              "  ---------------------------------\n"
              "    A   B   C   D   E   F   G   H\n");
}

TEST(Display, EmptyBoardAndSinglePieces) {
    // Value initialisation zeroes the piece boards, so this position has no kings either, and
    // showboard must still draw the full frame.
    const Board empty{};
    const std::string out = board_output(empty);
    const char* const blank[8] = {"........", "........", "........", "........",
                                  "........", "........", "........", "........"};
    EXPECT_EQ(out, diagram(blank));
    EXPECT_EQ(out.find(REVERSE), std::string::npos);
    EXPECT_NE(out.find("5 |   \x1b[0m|   \x1b[0m|   \x1b[0m|   \x1b[0m|   \x1b[0m|   \x1b[0m|   \x1b[0m|   \x1b[0m|\n"),
              std::string::npos);

    // The same letter for both colours, told apart by reverse video only.
    Board b;
    // The white pawn on c5 stands beside the black one on d5, and the black knight on h1 shares a
    // rank with White's queen and king, so both colours appear within one printed row.
    setup_position("3qk3/8/8/2Pp4/8/8/8/3QK2n w - - 0 1", b);
    const std::string pieces = board_output(b);
    const char* const rows[8] = {"...qk...", "........", "........", "..Pp....",
                                 "........", "........", "........", "...QK..n"};
    EXPECT_EQ(pieces, diagram(rows));
    // Here " D " follows the bar directly, which proves that Black's queen has no reverse-video
    // prefix. The rank 1 check below expects that prefix before the same letter.
    EXPECT_NE(pieces.find("8 |   \x1b[0m|   \x1b[0m|   \x1b[0m| D \x1b[0m| K \x1b[0m|"), std::string::npos);
    EXPECT_NE(pieces.find("1 |   \x1b[0m|   \x1b[0m|   \x1b[0m|\x1b[7m D \x1b[0m|\x1b[7m K \x1b[0m|"),
              std::string::npos);
}

TEST(Display, HelpText) {
    CaptureStdout();
    showhelp();
    EXPECT_EQ(GetCapturedStdout(),
              "\n"
              "Command:    Meaning:\n"
              "\n"
              "visa         Draw the board\n"
              "starta       Start a new game\n"
              "hist         Show move history\n"
              "inst         Show settings\n"
              "vitdator     Computer plays white\n"
              "vitman       Human plays white (default)\n"
              "svartdator   Computer plays black (default)\n"
              "svartman     Human plays black\n"
              "xboard       enter xboard-mode\n"
              "\n"
              "?            Show help\n"
              "help         Show help\n"
              "quit         Quit the program\n"
              "\n"
              "If you make a move, it should be written in the form\n"
              "e2e4 for normal moves, and a7a8[q|r|b|n] for pawn promotions.\n");
}

TEST(Display, Settings) {
    const std::string human = "m" + AE + "nniska";
    struct Case {
        const char* when;
        int white;
        int black;
        int side;
        int started;
        std::string text;
    };
    // With started at 0 the text gains a blank line and "Parti ej startat." after the algorithm
    // line; with 1 it ends at the algorithm line. Both values of each player setting and of the
    // side to move occur in the table.
    const Case cases[] = {
        {"at start-up", HUMAN, COMPUTER, WHITE, 0,
         "Vit     : " + human + "\nSvart   : dator\nVems tur: vit\n" + ALGORITHM + "\nParti ej startat.\n"},
        {"during a game", COMPUTER, HUMAN, BLACK, 1,
         "Vit     : dator\nSvart   : " + human + "\nVems tur: svart\n" + ALGORITHM},
        {"engine against itself", COMPUTER, COMPUTER, WHITE, 1,
         "Vit     : dator\nSvart   : dator\nVems tur: vit\n" + ALGORITHM},
        {"two humans, not started", HUMAN, HUMAN, BLACK, 0,
         "Vit     : " + human + "\nSvart   : " + human + "\nVems tur: svart\n" + ALGORITHM + "\nParti ej startat.\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings_output(c.white, c.black, c.side, c.started), c.text) << c.when;
}
