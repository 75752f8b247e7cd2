// SPDX-License-Identifier: GPL-3.0-or-later
// The window and renderer SDL opened, and SDL's video with them, ended
// together: the renderer, the window, then SDL.
#pragma once

#include "backends/window/open.h"

namespace emu {

class SdlSession {
 public:
  explicit SdlSession(const SdlWindow& opened) : opened_(opened) {}
  ~SdlSession();
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;

  SDL_Window* window() const { return opened_.window; }
  SDL_Renderer* renderer() const { return opened_.renderer; }

 private:
  SdlWindow opened_;
};

}  // namespace emu
