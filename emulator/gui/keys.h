// SPDX-License-Identifier: GPL-3.0-or-later
// What a key pressed in the window means: a key of the PC for the program,
// a user break, or a request of the emulator itself. The keys come named in
// the window's own terms (sdl_keys.h maps SDL's onto them), so that the
// rules can be checked without a display.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "emulator/backend.h"

namespace emu {

// A key of the window's keyboard. Printable keys arrive as typed text, so
// only the letters and digits are told apart among them, for Ctrl and Alt.
struct WindowKey {
  enum class Kind { kOther, kPc, kKeypad, kFunction, kLetter, kDigit, kPrintScreen, kPause };
  Kind kind = Kind::kOther;
  platform::PcKey pc = platform::PcKey::kEnter;  // kPc: the key; kKeypad: the key it is while Num Lock is off
  int number = 0;                                // kFunction: 1 to 12
  char letter = 0;                               // kLetter: 'a' to 'z'; kDigit: '0' to '9'
};

struct WindowModifiers {
  bool ctrl = false;
  bool alt = false;  // either Alt
  bool shift = false;
  bool num_lock = false;
  // The right Alt, which many layouts make AltGr: with it a letter or digit
  // types the character the layout gives it.
  bool alt_gr = false;
};

struct KeyAction {
  // kPaste: type the clipboard's text.
  enum class Kind { kNone, kKey, kBreak, kCommand, kPaste };
  Kind kind = Kind::kNone;
  platform::BiosKey key;  // kKey
  HostCommand command = HostCommand::kScreenshot;
  bool operator==(const KeyAction&) const = default;
};

// A key-down with the modifiers held. Printable characters give kNone:
// they arrive as text input (TextInputCodes). An Alt key (the left Alt
// with a letter or digit) comes with text input too, which is not typed.
KeyAction TranslateKey(const WindowKey& key, const WindowModifiers& modifiers);

// A key-up, whatever the modifiers are then: the end of F9 held with Ctrl,
// which plays backwards while held. Every other release gives kNone.
KeyAction TranslateKeyRelease(const WindowKey& key);

// The code page 437 codes of typed UTF-8 text; characters the code page
// lacks are left out.
std::vector<std::uint8_t> TextInputCodes(std::string_view utf8);

}  // namespace emu
