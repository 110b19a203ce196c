/*
 * Calls set_bitboards before any test runs, since tests read its tables.
 */
#include <gtest/gtest.h>

#include "board/bitboards.h"

int main(int argc, char** argv) {
    set_bitboards();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
