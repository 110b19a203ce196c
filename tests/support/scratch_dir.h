// A test fixture that runs the test body in a fresh directory of its own, so
// that "log.debug" starts empty and belongs to that test alone; the previous
// working directory is restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "support/environment.h"

// Creates a directory that did not exist before, named prefix and a random
// number, in the system's temporary directory, as mkdtemp does (which
// Windows lacks): creating it is what claims the name, so tests running at
// the same time never share one.
inline std::filesystem::path make_scratch_dir(const std::string& prefix) {
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    std::random_device entropy;
    for (;;) {
        std::filesystem::path dir = temp / (prefix + std::to_string(entropy()));
        if (std::filesystem::create_directory(dir)) return dir;
    }
}

// A death test on Windows (and in GoogleTest's "threadsafe" style anywhere)
// runs the test again from the start in a new process, SetUp included, and
// then only the dying statement. That process must write its log where the
// test reads it afterwards: the test names its directory in this
// environment variable, which the new process inherits.
inline constexpr const char* SCRATCH_DIR_VARIABLE = "VIDRO_TEST_SCRATCH_DIR";

class ScratchDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        const char* inherited = std::getenv(SCRATCH_DIR_VARIABLE);
        owner_ = inherited == nullptr || *inherited == '\0';
        dir_ = owner_ ? make_scratch_dir("vidro-test-") : std::filesystem::path(inherited);
        if (owner_) set_environment(SCRATCH_DIR_VARIABLE, dir_.string().c_str());
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        if (!owner_) return;
        set_environment(SCRATCH_DIR_VARIABLE, "");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    // The whole log, or an empty string when nothing was logged. It is read
    // as text, as the program writes it: on Windows its lines end in "\r\n".
    std::string log_text() const {
        std::ifstream in(dir_ / "log.debug");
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
    bool owner_ = true;  // made the directory, rather than found it named
};
