// The game history: appending moves and growing the storage in steps of 100
// so that at least 50 free entries stay above the last played move.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/parse.h"
#include "helpers.h"
#include "support/position.h"

namespace {

// Starts from a history of the size a game begins with, rather than the
// roomy one the other tests use, and puts that one back afterwards.
class History : public moves_test::ScratchDirTest {
protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        reset_history();
        std::free(*historik);
        *historik = static_cast<Move*>(std::calloc(HISTORY_INITIAL_SIZE, sizeof(Move)));
        hlistsize = HISTORY_INITIAL_SIZE;
        histpos = HISTORY_START;
    }
    void TearDown() override {
        reset_history();
        ScratchDirTest::TearDown();
    }

    // A distinct move for every history index.
    static Move move_number(int i) {
        return Move{square[i % 64], square[(i * 7 + 3) % 64], i % 6, 1 << (i % 8), i};
    }

    void expect_entries_kept(int upto) const {
        for (int i = 0; i < HISTORY_START; ++i) {
            const Move& m = (*historik)[i];
            EXPECT_TRUE(m.from == 0 && m.to == 0 && m.piece == 0 && m.type == 0 && m.value == 0) << "entry " << i;
        }
        for (int i = HISTORY_START; i < upto; ++i) {
            const Move& m = (*historik)[i];
            const Move want = move_number(i);
            EXPECT_TRUE(m.from == want.from && m.to == want.to && m.piece == want.piece && m.type == want.type &&
                        m.value == want.value)
                << "entry " << i;
        }
    }
};

const std::string GROWTH_LINE = "Increasing size of game history.\n\n";

TEST_F(History, GrowsAfterThe45thHalfMoveAndAgainAt151) {
    for (int i = HISTORY_START; i < 50; ++i) {
        const Move m = move_number(i);
        move2history(&m);
    }
    // 44 half-moves made: 50 entries still free, no growth yet.
    EXPECT_EQ(histpos, 50);
    EXPECT_EQ(hlistsize, 100);
    EXPECT_EQ(log_text(), "");

    const Move m50 = move_number(50);
    move2history(&m50);
    EXPECT_EQ(histpos, 51);
    EXPECT_EQ(hlistsize, 200);
    EXPECT_EQ(log_text(), GROWTH_LINE);
    expect_entries_kept(51);

    // The new storage is usable up to its new size.
    for (int i = 51; i < 150; ++i) {
        const Move m = move_number(i);
        move2history(&m);
    }
    EXPECT_EQ(histpos, 150);
    EXPECT_EQ(hlistsize, 200);
    EXPECT_EQ(log_text(), GROWTH_LINE);

    const Move m150 = move_number(150);
    move2history(&m150);
    EXPECT_EQ(histpos, 151);
    EXPECT_EQ(hlistsize, 300);
    EXPECT_EQ(log_text(), GROWTH_LINE + GROWTH_LINE);
    expect_entries_kept(151);
}

// Search plies write above histpos; after any append there is room for 50.
TEST_F(History, ReserveAboveTheLastMove) {
    for (int i = HISTORY_START; i < 260; ++i) {
        const Move m = move_number(i);
        move2history(&m);
        ASSERT_GE(hlistsize - histpos, 50) << "after entry " << i;
        (*historik)[histpos + 49] = Move{};  // the highest scratch entry must be writable
    }
    EXPECT_EQ(hlistsize, 400);
}

TEST_F(History, ChangeListSizeKeepsContents) {
    for (int i = HISTORY_START; i < 40; ++i) {
        const Move m = move_number(i);
        move2history(&m);
    }
    EXPECT_EQ(change_list_size(historik, 500), 500);
    (*historik)[500] = Move{};  // room for n + 1 entries
    expect_entries_kept(40);
    EXPECT_EQ(log_text(), "");
}

}  // namespace
