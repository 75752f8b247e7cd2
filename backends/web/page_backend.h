// SPDX-License-Identifier: GPL-3.0-or-later
// The page's backend: the program on the emulated PC in a canvas, with the
// options of the page's URL query.
#pragma once

namespace emu {

// Runs the program with the options of the query, whose pairs arrive as the
// arguments, a name then its value; gives the exit code the page shows.
int RunPage(int argc, char** argv, void (*program)());

}  // namespace emu
