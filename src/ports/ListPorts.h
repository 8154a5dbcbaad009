#pragma once
// The port table of this machine as `pelagrix --list-ports` prints it.

#include <cstdio>

// Takes the inventory for this user and the settings' port mapping, writes
// the table to `out` and returns the exit status (0).
int PrintPortList(std::FILE* out);
