// Setting a variable in the process's environment, which child processes
// inherit; the standard library can only read one (std::getenv).
#pragma once

// An empty value removes the variable where the system allows it and
// otherwise leaves it empty.
void set_environment(const char* name, const char* value);
