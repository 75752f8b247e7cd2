// SPDX-License-Identifier: GPL-3.0-or-later
// The X server's errors, kept from ending the process: Xlib's own handlers
// exit with code 1, past the program's exit path.
#pragma once

#include <string>

struct SDL_Window;

namespace emu {

// Installs the handlers, before SDL starts: SDL keeps the handler it finds
// and puts it back as it ends, just before it closes the connections whose
// last errors are still to come. A request the server refuses is noted
// (UntoldRefusal) and the run goes on; one for the window itself once it has
// gone (SDL wakes its own waits with events sent to the window, from a
// connection of their own) is the window's loss.
void CatchXErrors();
// Watches the window and its connection when it is on an X display. A
// display lost before then, as the window opens, ends the process at once
// as a user break, told in one line.
void WatchXWindow(SDL_Window* window);

// What the X server took away: nothing, the window (another client
// destroyed it), or the whole connection, after which no SDL call may touch
// the window again.
enum class WindowLoss { kNone, kWindow, kDisplay };
WindowLoss LostWindow();
// How a loss is told on standard error, after the program's prefix.
const char* LossMessage(WindowLoss loss);

// The window is being freed, after the run's exit path: from now on a lost
// connection ends the process at once. SDL would otherwise wait for an
// event from the dead connection for ever while it closes the window.
void ClosingWindow();

// The first request the server refused, as text, the first time it is asked
// for; empty otherwise.
std::string UntoldRefusal();

}  // namespace emu
