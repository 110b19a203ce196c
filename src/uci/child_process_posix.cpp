// The child on POSIX: started with pipes that no other child inherits, and
// on Linux told to die with this program, so that an engine searching
// when the front is killed does not search on alone. That death signal
// comes when the thread that started the child ends, so every child is
// started by one thread that lives as long as the program.
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include "uci/child_process.h"

void prepare_for_children() {
    std::signal(SIGPIPE, SIG_IGN);
    // A standard stream that was closed when the program started would be
    // the first descriptor a pipe takes: the interface's input would then
    // be the engine's output. The null device takes its place.
    for (int stream = 0; stream <= 2; ++stream)
        if (::fcntl(stream, F_GETFD) < 0 && errno == EBADF) ::open("/dev/null", stream == 0 ? O_RDONLY : O_WRONLY);
}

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

namespace {

// The thread that starts every child, and the one task it is given at a time.
struct Starter {
    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> task;
    bool done = false;
};

Starter& starter() {
    static Starter* s = [] {
        auto* made = new Starter;
        std::thread([made] {
            std::unique_lock lock(made->mutex);
            for (;;) {
                made->changed.wait(lock, [made] { return made->task != nullptr; });
                made->task();
                made->task = nullptr;
                made->done = true;
                made->changed.notify_all();
            }
        }).detach();
        return made;
    }();
    return *s;
}

// Runs task on the starter thread and waits for it; one caller at a time.
void on_starter(const std::function<void()>& task) {
    static std::mutex one_at_a_time;
    const std::lock_guard caller(one_at_a_time);
    Starter& s = starter();
    std::unique_lock lock(s.mutex);
    s.done = false;
    s.task = task;
    s.changed.notify_all();
    s.changed.wait(lock, [&s] { return s.done; });
}

// In the child, between fork and exec, only calls that are safe there.
[[noreturn]] void become_engine(const char* program, const char* folder, int in, int out, pid_t parent) {
#if defined(__linux__)
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);  // the front ended before the line above
#else
    (void)parent;
#endif
    if (folder[0] != '\0' && ::chdir(folder) != 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    const int null_device = ::open("/dev/null", O_WRONLY);
    if (null_device >= 0) ::dup2(null_device, 2);
    // This program ignores SIGPIPE, and an ignored signal stays ignored in
    // a child: the engine gets the dispositions of a program started from
    // a shell.
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    char* const argv[] = {const_cast<char*>(program), nullptr};
    ::execvp(program, argv);
    // The parent learns of the failure from the status.
    ::_exit(127);
}

bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

bool is_folder_of_programs(const std::filesystem::path& folder, const std::string& program) {
    if (same_folder(folder, std::filesystem::path(program).parent_path())) return true;
    const char* path = std::getenv("PATH");
    std::string rest = path != nullptr ? path : "";
    for (std::size_t start = 0; start <= rest.size();) {
        std::size_t end = rest.find(':', start);
        if (end == std::string::npos) end = rest.size();
        if (end > start && same_folder(folder, rest.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::string engine_folder(const std::string& program) {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (!error && ::access(here.c_str(), W_OK) == 0 && !is_folder_of_programs(here, program)) return "";
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path folder;
    if (state != nullptr && state[0] == '/') folder = std::filesystem::path(state) / "vidro";
    else if (home != nullptr && home[0] == '/') folder = std::filesystem::path(home) / ".local" / "state" / "vidro";
    else return "";
    // The state folder is every GUI's that starts engines in a folder of
    // programs: a front that finds it taken (its lock held) takes the next
    // of the numbered folders in it, so that no two fronts' engines write
    // one log at once. The lock is held until the program ends.
    for (int number = 1; number <= MOST_STATE_FOLDERS; ++number) {
        const std::filesystem::path tried = number == 1 ? folder : folder / std::to_string(number);
        std::filesystem::create_directories(tried, error);
        const int lock = ::open((tried / "vidro-uci.lock").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (lock < 0) return "";
        if (::flock(lock, LOCK_EX | LOCK_NB) == 0) return tried.string();
        ::close(lock);
    }
    return folder.string();
}

std::string start_child(const std::string& program, const std::string& folder, ChildProcess& child) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return describe_error("pipe", errno);
    if (::pipe2(out, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(in[0]);
        ::close(in[1]);
        return describe_error("pipe", error);
    }
    // A program that is not there is said so, not found after the fork.
    if (program.find('/') != std::string::npos && ::access(program.c_str(), X_OK) != 0) {
        const int error = errno;
        for (int end : {in[0], in[1], out[0], out[1]}) ::close(end);
        return describe_error(program.c_str(), error);
    }
    pid_t pid = -1;
    int error = 0;
    const pid_t parent = ::getpid();
    on_starter([&] {
        pid = ::fork();
        if (pid == 0) become_engine(program.c_str(), folder.c_str(), in[0], out[1], parent);
        if (pid < 0) error = errno;
    });
    ::close(in[0]);
    ::close(out[1]);
    if (pid < 0) {
        ::close(in[1]);
        ::close(out[0]);
        return describe_error("fork", error);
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
