// A test fixture for the game's handlers, which answer differently in
// xboard mode: each test runs in a scratch directory of its own
// (scratch_dir.h) and leaves the program in console mode, whichever mode it
// set.
#pragma once

#include "game/parse.h"
#include "support/scratch_dir.h"

class ConsoleModeTest : public ScratchDirTest {
protected:
    void TearDown() override {
        xboard_mode = 0;
        ScratchDirTest::TearDown();
    }
};
