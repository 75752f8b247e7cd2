// SPDX-License-Identifier: GPL-3.0-or-later
// SDL's key codes and modifier state in the window's own terms (keys.h).
#pragma once

#include <SDL_keyboard.h>

#include "emulator/gui/keys.h"

namespace emu {

WindowKey ToWindowKey(SDL_Keycode key);
WindowModifiers ToWindowModifiers(Uint16 modifiers);

}  // namespace emu
