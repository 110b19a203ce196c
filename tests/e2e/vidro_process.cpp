/*
 * Starts a program with its standard streams on pipes and gathers what it writes and how it ends.
 * The constructor forks and starts a reader thread, which appends to out_ and err_ under mutex_
 * and signals changed_, on which the waiting methods sleep. finish closes the input, waits for
 * both streams to end or kills the child at the deadline, then has reap join the reader and
 * collect the status. That join is what lets finish read the buffers without the lock.
 */
#include "vidro_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef VIDRO_BINARY
#error "VIDRO_BINARY must name the vidro program"
#endif

extern char** environ;

namespace e2e {

namespace {

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// A child that exits early must not kill the test process with SIGPIPE
// while we are still writing its input.
void ignore_sigpipe() {
    static const bool done = [] {
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)done;
}

// Resetting to -1 makes a repeated call harmless: finish closes the input and reap does so again.
void close_fd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace

// ------------------------------------------------------------ ScratchDir

ScratchDir::ScratchDir() {
    const std::string pattern = (std::filesystem::temp_directory_path() / "vidro-e2e-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) fail("mkdtemp");
    path_ = name.data();
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::log() const {
    const std::string name = file("log.debug");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec)) return "";
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---------------------------------------------------------- VidroProcess

VidroProcess::VidroProcess(const ScratchDir& dir, const char* program) : dir_(dir) {
    ignore_sigpipe();
    int in[2], out[2], err[2];
    // Close-on-exec keeps the parent's pipe ends out of the program. If it inherited the write end
    // of its own input, it would never see end of file there.
    if (::pipe2(in, O_CLOEXEC) != 0) fail("pipe2");
    if (::pipe2(out, O_CLOEXEC) != 0) fail("pipe2");
    if (::pipe2(err, O_CLOEXEC) != 0) fail("pipe2");

    // Everything the child needs is prepared before fork: after it, only
    // async-signal-safe calls are allowed (the test process has threads).
    const char* binary = program != nullptr ? program : VIDRO_BINARY;
    const char* directory = dir.path().c_str();
    char* const argv[] = {const_cast<char*>(binary), nullptr};

    pid_ = ::fork();
    if (pid_ < 0) fail("fork");
    if (pid_ == 0) {
        // Setup failures show up as exit code 126 and a failed exec as 127. _exit skips the exit
        // handlers and stdio buffers copied from the test process.
        if (::chdir(directory) != 0) ::_exit(126);
        if (::dup2(in[0], 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0) ::_exit(126);
        // Ignored signals stay ignored across exec: give the program the
        // dispositions and mask of a process started from a shell.
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &dfl, nullptr);
        ::sigaction(SIGINT, &dfl, nullptr);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(binary, argv, environ);
        ::_exit(127);
    }

    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    in_fd_ = in[1];
    out_fd_ = out[0];
    err_fd_ = err[0];
    // Started last, because read_loop uses the descriptors without a lock.
    reader_ = std::thread([this] { read_loop(); });
}

VidroProcess::~VidroProcess() {
    // Killing first ends a child that might run on, so that reap does not wait for it
    // indefinitely.
    if (!reaped_) {
        ::kill(pid_, SIGKILL);
        RunResult ignored;
        reap(ignored);
    }
}

void VidroProcess::read_loop() {
    pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
    std::string* sinks[2] = {&out_, &err_};
    int open_streams = 2;
    while (open_streams > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A hangup is handled by reading too: data still in the pipe comes out first, and only
            // a read of 0 ends the stream.
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            char buffer[4096];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                std::lock_guard lock(mutex_);
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
                changed_.notify_all();
            } else if (got == 0 || errno != EINTR) {
                fds[i].fd = -1;  // poll skips negative descriptors
                --open_streams;
            }
        }
    }
    // Set under the lock so that a waiter between testing its condition and going to sleep cannot
    // miss the change.
    std::lock_guard lock(mutex_);
    streams_closed_ = true;
    changed_.notify_all();
}

bool VidroProcess::send(std::string_view text) {
    while (!text.empty()) {
        if (in_fd_ < 0) return false;
        const ssize_t put = ::write(in_fd_, text.data(), text.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            close_fd(in_fd_);  // EPIPE: the child is gone
            return false;
        }
        // write may accept only part: if it takes 4 of 10 bytes, the next round sends the
        // remaining 6.
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

void VidroProcess::close_input() { close_fd(in_fd_); }

bool VidroProcess::wait_for_output(std::string_view text, std::chrono::seconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return out_.find(text) != std::string::npos || streams_closed_; });
    // The wait also ends on closed streams or timeout, so a fresh search decides the result.
    return out_.find(text) != std::string::npos;
}

std::size_t VidroProcess::wait_for_output_from(std::size_t from, std::string_view text,
                                              std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // An offset beyond the output so far counts as not found yet. In "abcabc", searching for "abc"
    // from 1 gives 3.
    const auto found = [&] { return from <= out_.size() ? out_.find(text, from) : std::string::npos; };
    changed_.wait_for(lock, timeout, [&] { return found() != std::string::npos || streams_closed_; });
    return found();
}

std::string VidroProcess::output() {
    std::lock_guard lock(mutex_);
    return out_;
}

void VidroProcess::send_signal(int sig) { ::kill(pid_, sig); }

void VidroProcess::reap(RunResult& result) {
    close_input();
    // The reader polls the output descriptors, so they are closed only after it has finished.
    if (reader_.joinable()) reader_.join();
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Once waited for, the pid may be reused, so the destructor must no longer signal it.
    reaped_ = true;
    close_fd(out_fd_);
    close_fd(err_fd_);
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.term_signal = WTERMSIG(status);
    }
}

RunResult VidroProcess::finish(std::chrono::seconds timeout) {
    RunResult result;
    close_input();
    {
        // The block releases the lock before reap, as the reader needs it to finish.
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, timeout, [&] { return streams_closed_; })) {
            result.timed_out = true;
            ::kill(pid_, SIGKILL);
        }
    }
    reap(result);
    result.out = out_;
    result.err = err_;
    result.log = dir_.log();
    return result;
}

RunResult run_vidro(const ScratchDir& dir, std::string_view input) {
    VidroProcess vidro(dir);
    vidro.send(input);
    return vidro.finish();
}

RunResult run_vidro(std::string_view input) {
    // The log is copied into the result before dir's destructor removes the directory.
    const ScratchDir dir;
    return run_vidro(dir, input);
}

}  // namespace e2e
