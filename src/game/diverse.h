// Small services shared by every part of the program: the debug log and the
// colour switch.
#pragma once

// Appends text and a newline to "log.debug" in the working directory. The
// file is opened and closed for every entry, so each entry is on disk as soon
// as the call returns. When the file cannot be opened the entry is dropped
// with a message on standard error.
void debuglog(const char* text);

// Replaces the colour in place by the other one: 0 becomes 1, anything else 0.
inline void switch_colors(int* colour) { *colour = (*colour == 0) ? 1 : 0; }

// The other colour, found by switching a copy.
inline int opponent_of(int colour) {
    int other = colour;
    switch_colors(&other);
    return other;
}
