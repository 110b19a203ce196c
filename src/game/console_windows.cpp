// The Windows console: virtual-terminal output for the diagram's reverse
// video (Windows 10 and later; an older console refuses the mode and shows
// the escapes as before) and the UTF-8 output code page for the settings
// text. Both belong to the console, which the program shares with the shell
// that started it, so the old settings are put back at exit.
#include <cstdlib>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "game/console.h"

namespace {

HANDLE console_output = INVALID_HANDLE_VALUE;
DWORD saved_mode = 0;
UINT saved_code_page = 0;

void give_back_console() {
    SetConsoleMode(console_output, saved_mode);
    SetConsoleOutputCP(saved_code_page);
}

}  // namespace

void prepare_console() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails for a pipe or a file.
    if (out == INVALID_HANDLE_VALUE || out == nullptr || GetConsoleMode(out, &mode) == 0) return;
    console_output = out;
    saved_mode = mode;
    saved_code_page = GetConsoleOutputCP();
    SetConsoleMode(out, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    SetConsoleOutputCP(CP_UTF8);
    std::atexit(give_back_console);
}
