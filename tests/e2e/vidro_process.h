// Runs the built vidro program as a child process in a scratch working
// directory, with pipes to its standard input, output and error.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include <sys/types.h>

namespace e2e {

// A fresh, empty directory under the system's temporary directory; removed
// with everything in it when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

    // The contents of log.debug, or "" when there is no such regular file.
    std::string log() const;

private:
    std::string path_;
};

struct RunResult {
    std::string out;  // everything written to standard output
    std::string err;  // everything written to standard error
    std::string log;  // log.debug after the run ("" if missing or not a file)
    bool exited = false;     // ended through exit()
    int exit_code = -1;      // valid when exited
    int term_signal = 0;     // the signal that killed it, when !exited
    bool timed_out = false;  // killed by us after the deadline
};

// One running vidro. Output is collected by a reader thread, so writing to
// the child never deadlocks against a full output pipe.
class VidroProcess {
public:
    explicit VidroProcess(const ScratchDir& dir, const char* program = nullptr);  // nullptr: vidro
    ~VidroProcess();
    VidroProcess(const VidroProcess&) = delete;
    VidroProcess& operator=(const VidroProcess&) = delete;

    // Writes text to the child's standard input; false once the child has
    // closed it (it exited).
    bool send(std::string_view text);
    void close_input();

    // Waits until standard output contains text; false when the streams
    // closed or the timeout passed first.
    bool wait_for_output(std::string_view text, std::chrono::seconds timeout);
    // The same for text that begins at offset from or later in the output;
    // the offset of its first character, or npos.
    std::size_t wait_for_output_from(std::size_t from, std::string_view text, std::chrono::milliseconds timeout);
    // Everything written to standard output so far.
    std::string output();

    void send_signal(int sig);
    pid_t pid() const { return pid_; }

    // Closes standard input, collects the rest of the output and the exit
    // status. A child still running after timeout is killed.
    RunResult finish(std::chrono::seconds timeout = std::chrono::seconds(240));

private:
    void read_loop();
    void reap(RunResult& result);

    const ScratchDir& dir_;
    pid_t pid_ = -1;
    int in_fd_ = -1;
    int out_fd_ = -1;
    int err_fd_ = -1;
    bool reaped_ = false;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::string out_;
    std::string err_;
    bool streams_closed_ = false;
    std::thread reader_;
};

// Runs vidro once in dir with the given standard input.
RunResult run_vidro(const ScratchDir& dir, std::string_view input);

// Runs vidro once in a fresh scratch directory, removed afterwards.
RunResult run_vidro(std::string_view input);

}  // namespace e2e
