// What a key read from the terminal means to the emulated PC: the BIOS code
// the window host would deliver for the same key.
#pragma once

#include <cstdint>

#include "platform/host/backend.h"

namespace platform::host {

// Key codes that ncurses assigns at run time, from the terminal's own
// description (-1 where the terminal describes no such key).
struct TerminalKeyCodes {
  int ctrl_left = -1;   // kLFT5
  int ctrl_right = -1;  // kRIT5
};

struct TerminalKey {
  enum class Kind { kNone, kChar, kExtended, kBreak };
  Kind kind = Kind::kNone;
  std::uint8_t code = 0;  // the character, or the scan code of an extended key
  bool operator==(const TerminalKey&) const = default;
};

// Translates one result of wget_wch: a key code (function_key) or a Unicode
// character. Ctrl-\ is a user break; Ctrl-C stays a key, as raw input gives it.
TerminalKey TranslateTerminalKey(bool function_key, std::uint32_t value, const TerminalKeyCodes& codes);

// Delivers the keys ncurses has read; true when any arrived. An ESC that
// begins a key sequence the terminal does not describe is read with the rest
// of the sequence and dropped, rather than typed as ESC.
bool ReadTerminalKeys(InputSink& sink, const TerminalKeyCodes& codes);

}  // namespace platform::host
