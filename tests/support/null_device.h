// The system's device that swallows whatever is written to it, for output
// a test or the benchmark does not want to see.
#pragma once

// Its name, for open().
extern const char* const NULL_DEVICE;
