// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/window/sdl_keys.h"

namespace emu {

namespace {

// SDL key codes become a kind with a key, number or character beside it. ToWindowKey tries the
// runs of consecutive codes first and names the rest one by one through these two helpers.
// Modifiers are translated apart from the key, so a key's result never depends on Shift or Num
// Lock.
WindowKey Pc(platform::PcKey key) { return {WindowKey::Kind::kPc, key}; }
WindowKey Keypad(platform::PcKey key) { return {WindowKey::Kind::kKeypad, key}; }

}  // namespace

WindowKey ToWindowKey(SDL_Keycode key) {
  // The codes from F1 to F12 are consecutive, so F5 gives 4 + 1 = 5.
  if (key >= SDLK_F1 && key <= SDLK_F12) return {WindowKey::Kind::kFunction, {}, key - SDLK_F1 + 1};
  // SDL's letter and digit codes are their ASCII values, so the cast gives the character itself,
  // in lower case for letters.
  if (key >= SDLK_a && key <= SDLK_z) return {WindowKey::Kind::kLetter, {}, 0, static_cast<char>(key)};
  if (key >= SDLK_0 && key <= SDLK_9) return {WindowKey::Kind::kDigit, {}, 0, static_cast<char>(key)};
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Pc(platform::PcKey::kEnter);
    case SDLK_BACKSPACE: return Pc(platform::PcKey::kBackspace);
    case SDLK_TAB: return Pc(platform::PcKey::kTab);
    case SDLK_ESCAPE: return Pc(platform::PcKey::kEsc);
    case SDLK_LEFT: return Pc(platform::PcKey::kLeft);
    case SDLK_RIGHT: return Pc(platform::PcKey::kRight);
    case SDLK_UP: return Pc(platform::PcKey::kUp);
    case SDLK_DOWN: return Pc(platform::PcKey::kDown);
    case SDLK_HOME: return Pc(platform::PcKey::kHome);
    case SDLK_END: return Pc(platform::PcKey::kEnd);
    case SDLK_PAGEUP: return Pc(platform::PcKey::kPgUp);
    case SDLK_PAGEDOWN: return Pc(platform::PcKey::kPgDn);
    case SDLK_INSERT: return Pc(platform::PcKey::kIns);
    case SDLK_DELETE: return Pc(platform::PcKey::kDel);
    // Keypad digits carry the navigation key they share a keycap with, under a kind of their own
    // that keeps keypad 4 distinct from the left arrow.
    case SDLK_KP_4: return Keypad(platform::PcKey::kLeft);
    case SDLK_KP_6: return Keypad(platform::PcKey::kRight);
    case SDLK_KP_8: return Keypad(platform::PcKey::kUp);
    case SDLK_KP_2: return Keypad(platform::PcKey::kDown);
    case SDLK_KP_7: return Keypad(platform::PcKey::kHome);
    case SDLK_KP_1: return Keypad(platform::PcKey::kEnd);
    case SDLK_KP_9: return Keypad(platform::PcKey::kPgUp);
    case SDLK_KP_3: return Keypad(platform::PcKey::kPgDn);
    case SDLK_KP_0: return Keypad(platform::PcKey::kIns);
    case SDLK_KP_PERIOD: return Keypad(platform::PcKey::kDel);
    case SDLK_PRINTSCREEN: return {WindowKey::Kind::kPrintScreen};
    case SDLK_PAUSE: return {WindowKey::Kind::kPause};
    // Keys without a case, such as keypad 5, give a default WindowKey.
    default: return {};
  }
}

WindowModifiers ToWindowModifiers(Uint16 modifiers) {
  // The Ctrl, Alt and Shift masks cover both sides. Right Alt sets the second and the last field;
  // KMOD_MODE alone sets only the last.
  return {(modifiers & KMOD_CTRL) != 0, (modifiers & KMOD_ALT) != 0, (modifiers & KMOD_SHIFT) != 0,
          (modifiers & KMOD_NUM) != 0, (modifiers & (KMOD_RALT | KMOD_MODE)) != 0};
}

}  // namespace emu
