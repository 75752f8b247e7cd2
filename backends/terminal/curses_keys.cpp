// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/terminal/curses_keys.h"

#include <curses.h>

#include <chrono>
#include <optional>

namespace emu {

namespace {

// Empties ncurses' input into the decoder, one character or key at a time. Key codes are
// translated to PC keys first, while plain characters go on as they came. The decoder holds all
// state between calls, so a sequence may begin in one call and end in a later one.
TerminalKey Key(platform::BiosKey key) { return {TerminalKey::Kind::kKey, key}; }

// The PC key for one of ncurses' key codes.
std::optional<platform::PcKey> CursesKey(int key) {
  switch (key) {
    case KEY_LEFT: return platform::PcKey::kLeft;
    case KEY_RIGHT: return platform::PcKey::kRight;
    case KEY_UP: return platform::PcKey::kUp;
    case KEY_DOWN: return platform::PcKey::kDown;
    // The A1, C1, A3 and C3 codes are the corners of the keypad, so they share the meanings of
    // Home, End, PgUp and PgDn.
    case KEY_HOME:
    case KEY_A1: return platform::PcKey::kHome;
    case KEY_END:
    case KEY_C1: return platform::PcKey::kEnd;
    case KEY_PPAGE:
    case KEY_A3: return platform::PcKey::kPgUp;
    case KEY_NPAGE:
    case KEY_C3: return platform::PcKey::kPgDn;
    case KEY_IC: return platform::PcKey::kIns;
    case KEY_DC: return platform::PcKey::kDel;
    case KEY_BTAB: return platform::PcKey::kShiftTab;
    case KEY_BACKSPACE: return platform::PcKey::kBackspace;
    case KEY_ENTER: return platform::PcKey::kEnter;
    default: return std::nullopt;
  }
}

TerminalKey TranslateFunctionKey(int key, const TerminalKeyCodes& codes) {
  if (const auto arrow = CtrlArrow(key, codes)) return Key(platform::Bios(*arrow));
  if (key >= KEY_F(1) && key <= KEY_F(12)) return Key(platform::FunctionKey(key - KEY_F(0)));
  if (const auto pc = CursesKey(key)) return Key(platform::Bios(*pc));
  // An unknown code still reaches the decoder as kNone: it types nothing, but it ends a pending
  // escape or prefix.
  return {};
}

}  // namespace

bool ReadTerminalKeys(InputSink& sink, const TerminalKeyCodes& codes, TerminalInputDecoder& decoder) {
  bool any = false;
  for (;;) {
    wint_t value = 0;
    const int kind = wget_wch(stdscr, &value);
    const HostTime now = std::chrono::steady_clock::now();
    Decoded decoded = Decoded::kNothing;
    // ERR goes through Idle before the loop returns, because a lone Esc is delivered only there
    // and must count in the result.
    if (kind == ERR)
      decoded = decoder.Idle(now, sink);
    else if (kind == KEY_CODE_YES && value == KEY_RESIZE)
      continue;
    else if (kind == KEY_CODE_YES)
      decoded = decoder.Key(TranslateFunctionKey(static_cast<int>(value), codes), now, sink);
    else
      decoded = decoder.Character(static_cast<char32_t>(value), now, sink);
    if (decoded == Decoded::kBreak) return true;
    any = any || decoded == Decoded::kInput;
    if (kind == ERR) return any;
  }
}

}  // namespace emu
