// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/window/sdl_session.h"

#include "backends/window/x_errors.h"

namespace emu {

SdlSession::~SdlSession() {
  // What the X server took away cannot be freed (see ~WindowBackend).
  if (LostWindow() != WindowLoss::kNone) return;
  if (opened_.renderer != nullptr) SDL_DestroyRenderer(opened_.renderer);
  SDL_DestroyWindow(opened_.window);
  SDL_Quit();
}

}  // namespace emu
