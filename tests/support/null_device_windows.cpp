#include "support/null_device.h"

// A reserved name in every folder.
const char* const NULL_DEVICE = "NUL";
