// The engine as a child process: started with pipes to its standard input
// and output (its standard error goes to the null device: its only use
// there is the console prompt and its last words on a fatal error, which
// the front reports from the end of its output), written to, read from,
// ended. One POSIX and one Windows form, picked by CMake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct ChildProcess {
    std::intptr_t process = -1;     // the process id, or its handle on Windows
    std::intptr_t to_child = -1;    // the write end of its standard input
    std::intptr_t from_child = -1;  // the read end of its standard output
};

// Makes writing to a child that has gone an error to be reported, not the
// end of this program.
void prepare_for_children();

// The engine program in the folder of the running program; argv0 is main's
// first argument, for systems that cannot say where the program lies.
std::string engine_beside_this_program(const char* argv0);

// The folder the engine runs in, where it writes its log: the current
// working directory, unless that is a folder of programs (the engine's
// own, or one on the PATH, where GUIs that start engines in their folder
// put it) or one this program cannot write; then the user's state folder
// for Vidro ($XDG_STATE_HOME/vidro, ~/.local/state/vidro; %LOCALAPPDATA%\vidro
// on Windows), made if need be; a numbered folder in it when another front
// holds it. "" when even that cannot be had.
std::string engine_folder(const std::string& program);

// Fronts at once in the state folder, each with a log of its own; more
// share the last.
constexpr int MOST_STATE_FOLDERS = 16;

// Starts program, without arguments, in folder ("": the current working
// directory). Returns "" on success, else why not, in words.
std::string start_child(const std::string& program, const std::string& folder, ChildProcess& child);

// Writes all of text; false when the child no longer reads.
bool write_to_child(ChildProcess& child, std::string_view text);

// Waits for output and reads some of it into buffer: the count read, 0 at
// the end of the child's output. Called by one reader thread alone.
std::size_t read_from_child(ChildProcess& child, char* buffer, std::size_t size);

// Closes its standard input, gives it wait_ms to exit, then kills it, and
// says how it ended ("ended with status 0"). The output stays open for the
// reader to finish; close_child_output closes it after that.
std::string end_child(ChildProcess& child, int wait_ms);
void close_child_output(ChildProcess& child);
