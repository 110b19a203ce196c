// A test fixture that runs the test body in a fresh directory of its own, so
// that "log.debug" starts empty and belongs to that test alone; the previous
// working directory is restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class ScratchDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        char pattern[] = "/tmp/vidro-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    // The whole log, or an empty string when nothing was logged.
    std::string log_text() const {
        std::ifstream in(dir_ / "log.debug", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void clear_log() const {
        std::error_code ignored;
        std::filesystem::remove(dir_ / "log.debug", ignored);
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};
