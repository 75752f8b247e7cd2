// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the window: SDL on the desktop's own display, a window of the
// asked size, and a renderer where a graphics card draws it.
#pragma once

#include <SDL.h>

#include <string>

#include "emulator/command_line/options.h"

namespace emu {

// The caller owns both, and SDL's video with them, and ends all three.
// Without a renderer the processor draws, into the window's surface.
struct SdlWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
};

// An environment variable's value, or nullptr when it is unset or empty.
const char* NonEmptyEnvironment(const char* name);

// Gives an empty SdlWindow and the reason when no window can be had.
SdlWindow OpenSdlWindow(const Options& options, std::string& error);

}  // namespace emu
