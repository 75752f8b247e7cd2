// SPDX-License-Identifier: GPL-3.0-or-later
// A rectangle of the window's drawing as SDL takes it.
#pragma once

#include <SDL_rect.h>

#include "emulator/text/text_render.h"

namespace emu {

inline SDL_Rect ToSdlRect(const PixelRect& rect) { return {rect.x, rect.y, rect.w, rect.h}; }

}  // namespace emu
