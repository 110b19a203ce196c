/*
 * Supplies the POSIX path of the device that discards output.
 */
#include "support/null_device.h"

const char* const NULL_DEVICE = "/dev/null";
