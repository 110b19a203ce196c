// The child on POSIX: posix_spawn with pipes that no other child inherits.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "uci/child_process.h"

// Runs the engine as a separate process joined to this one by two pipes. start_child fills a
// ChildProcess with the process id and this program's two pipe ends, and the read and write
// functions block on those ends. end_child closes the engine's input, collects the process and
// leaves the output open for close_child_output. Both set what they release to -1, so a repeated
// call finds nothing left to do. prepare_for_children has to run before the first write: otherwise
// writing to an engine that has exited raises SIGPIPE and ends this program.
extern char** environ;

void prepare_for_children() { std::signal(SIGPIPE, SIG_IGN); }

std::string engine_beside_this_program(const char* argv0) {
    std::string self;
    char path[4096];
    // readlink adds no terminating null, so the string is built from the returned length. Where
    // /proc is absent it returns -1 and argv0 serves instead.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) self.assign(path, static_cast<std::size_t>(length));
    else if (argv0 != nullptr) self = argv0;
    // With "/opt/chess/front" the last slash is at index 10, so 11 characters are kept and the
    // result is "/opt/chess/vidro".
    const std::size_t slash = self.rfind('/');
    // Without a folder, the engine is looked for on the PATH, as this
    // program was.
    return slash == std::string::npos ? std::string("vidro") : self.substr(0, slash + 1) + "vidro";
}

namespace {

std::string describe_error(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

int fd(std::intptr_t value) { return static_cast<int>(value); }

}  // namespace

std::string start_child(const std::string& program, ChildProcess& child) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return describe_error("pipe", errno);
    if (::pipe2(out, O_CLOEXEC) != 0) {
        // Saved first, because the close calls may overwrite errno.
        const int error = errno;
        ::close(in[0]);
        ::close(in[1]);
        return describe_error("pipe", error);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made on 0 and 1 lack the close-on-exec flag, so they survive into the engine
    // while the original pipe ends do not. An engine still holding in[1] would never see the end
    // of its own input.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // This program ignores SIGPIPE, and an ignored signal stays ignored in
    // a child: the engine gets the dispositions of a program started from
    // a shell.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    // The error number is the return value, not errno. The child's ends are closed here whatever
    // the outcome: an open out[1] would keep read_from_child from ever reaching the end of the
    // output.
    const int error = ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(in[0]);
    ::close(out[1]);
    if (error != 0) {
        ::close(in[1]);
        ::close(out[0]);
        return describe_error(program.c_str(), error);
    }
    child.process = pid;
    child.to_child = in[1];
    child.from_child = out[0];
    return "";
}

bool write_to_child(ChildProcess& child, std::string_view text) {
    while (!text.empty()) {
        if (child.to_child < 0) return false;
        const ssize_t put = ::write(fd(child.to_child), text.data(), text.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A pipe may accept only part of the text; the loop goes on with the rest.
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

std::size_t read_from_child(ChildProcess& child, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd(child.from_child), buffer, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return 0;
    }
}

std::string end_child(ChildProcess& child, int wait_ms) {
    if (child.to_child >= 0) {
        ::close(fd(child.to_child));
        child.to_child = -1;
    }
    if (child.process < 0) return "not started";
    const pid_t pid = static_cast<pid_t>(child.process);
    int status = 0;
    pid_t done = 0;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    // waitpid gives 0 while the engine runs, so this polls each millisecond; even a wait_ms of 0
    // checks once.
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (done == 0) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // Once collected, the id may be given to another process, so it must not be used again.
    child.process = -1;
    if (WIFEXITED(status)) return "ended with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("ended by signal ") + std::to_string(WTERMSIG(status));
    return "ended";
}

void close_child_output(ChildProcess& child) {
    if (child.from_child >= 0) ::close(fd(child.from_child));
    child.from_child = -1;
}
