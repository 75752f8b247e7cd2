// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/window/x_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "backends/window/x_errors.h"

namespace emu {

bool XWindowInfo(SDL_Window* window, SDL_SysWMinfo& info) {
  // SDL reads the caller's version to know the layout of info, so it must be set before the query.
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

std::optional<WindowSize> XWindowSize(SDL_Window* window) {
  // Checked before XWindowInfo, since that calls SDL on the window.
  if (LostWindow() != WindowLoss::kNone) return std::nullopt;
  SDL_SysWMinfo info;
  if (!XWindowInfo(window, info)) return std::nullopt;
  XWindowAttributes attributes;
  // Xlib returns zero on failure, for instance when the window goes after the check above.
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) return std::nullopt;
  return WindowSize{attributes.width, attributes.height};
}

int XConnectionFd(SDL_Window* window) {
  SDL_SysWMinfo info;
  return XWindowInfo(window, info) ? ConnectionNumber(info.info.x11.display) : -1;
}

}  // namespace emu
