#include <cstdlib>

#include "support/environment.h"

// _putenv_s also sets the process environment that CreateProcess hands on;
// an empty value removes the variable.
void set_environment(const char* name, const char* value) { _putenv_s(name, value); }
