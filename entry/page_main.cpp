// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/driver.h"
#include "backends/web/page_backend.h"

// Starts NebulorMain through RunPage, whose result becomes the exit status.
int main(int argc, char** argv) { return emu::RunPage(argc, argv, NebulorMain); }
