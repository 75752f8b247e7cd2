// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/driver.h"
#include "entry/run_host.h"

// Starts NebulorMain through RunHost, whose result becomes the exit status.
int main(int argc, char** argv) { return emu::RunHost(argc, argv, NebulorMain); }
