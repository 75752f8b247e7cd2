// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/driver.h"
#include "platform/host/run_host.h"

// NebulorMain is handed over uncalled; RunHost's result becomes the exit status.
int main(int argc, char** argv) { return platform::host::RunHost(argc, argv, NebulorMain); }
