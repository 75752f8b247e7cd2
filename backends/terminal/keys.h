// SPDX-License-Identifier: GPL-3.0-or-later
// What a key read from the terminal means to the emulated PC: the BIOS code
// the window host would deliver for the same key. ncurses' own key codes
// are mapped in curses_keys.cpp; what is decided beyond them is declared
// here.
#pragma once

#include <optional>

#include "emulator/backend.h"

namespace emu {

// Key codes that ncurses assigns at run time, from the terminal's own
// description (-1 where the terminal describes no such key).
struct TerminalKeyCodes {
  int ctrl_left = -1;   // kLFT5
  int ctrl_right = -1;  // kRIT5
};

struct TerminalKey {
  enum class Kind { kNone, kKey, kBreak, kCommand };
  Kind kind = Kind::kNone;
  platform::BiosKey key;                           // kKey
  HostCommand command = HostCommand::kScreenshot;  // kCommand
  bool operator==(const TerminalKey&) const = default;
};

// The emulator's own keys come after a prefix key, Ctrl+], as in terminal
// multiplexers, since a terminal passes every other key to the program.
constexpr char32_t kEmulatorPrefix = 29;

// What the key after the prefix asks for: s a screenshot, r a recording, p
// a pause, - and + a rate step; , and . one frame back and forward, < and >
// one second, 0 and $ the first and the newest frame, b playing backwards
// on and off (a terminal tells no key release, so nothing is held); the
// prefix again types itself (code 29, a field character); any other key is
// dropped.
TerminalKey AfterEmulatorPrefix(char32_t ch);

// A character read from the terminal. Ctrl-\ is a user break; Ctrl-C stays
// a key, as raw input gives it.
TerminalKey TranslateTerminalCharacter(char32_t ch);

// The terminal's own Ctrl-Left and Ctrl-Right among ncurses' key codes.
std::optional<platform::PcKey> CtrlArrow(int key_code, const TerminalKeyCodes& codes);

}  // namespace emu
