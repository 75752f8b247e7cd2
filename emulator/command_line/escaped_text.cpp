// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/command_line/escaped_text.h"

namespace emu {

// Spells control bytes as visible escapes, keeping the result on one line.
std::string EscapedText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would otherwise be negative and pass the < 0x20
    // test.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      constexpr char kHex[] = "0123456789abcdef";
      out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace emu
