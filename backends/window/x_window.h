// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the X server has it.
#pragma once

#include <optional>

#include "backends/window/window_size.h"

struct SDL_Window;
struct SDL_SysWMinfo;

namespace emu {

// SDL's description of the window, where it is on an X display; false
// elsewhere.
bool XWindowInfo(SDL_Window* window, SDL_SysWMinfo& info);

// The size of the window on the X server, which is what shows: without a
// window manager a full-screen request leaves the window as it was, while
// SDL takes it to be the size of the screen. nullopt where the window is not
// on an X display, or no longer there.
std::optional<WindowSize> XWindowSize(SDL_Window* window);

// The file of the window's connection to the X server, to wait on; -1 where
// the window is not on an X display.
int XConnectionFd(SDL_Window* window);

}  // namespace emu
