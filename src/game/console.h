// The terminal the program talks to, made ready at start-up. The board
// diagram shows the white pieces in reverse video with ANSI escape
// sequences, and the settings text holds UTF-8 letters (människa, tänker).
// A POSIX terminal takes both as they are. A Windows console shows the
// escapes only once virtual-terminal output is switched on, and the letters
// only in the UTF-8 code page.
#pragma once

// Prepares standard output when it is a console, so that the diagram and
// the texts look as on any other terminal; a pipe or a file (a chess GUI, a
// redirection) gets the same bytes either way and is left alone. Whatever
// is changed in the console is given back when the program exits.
void prepare_console();
