// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/paste.h"

#include "platform/cp437.h"

namespace emu {

namespace {

// C0, DEL and C1: characters that ask a terminal to do something rather
// than show a glyph.
bool IsControl(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch < 0xA0); }

}  // namespace

PastedKeys KeysOfPastedText(std::string_view utf8) {
  PastedKeys pasted;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto [ch, length] = platform::DecodeUtf8(utf8, i);
    if (length == 0) {
      ++i;
      ++pasted.left_out;
      continue;
    }
    i += length;
    if (ch == '\r' || ch == '\n') {
      if (ch == '\r' && i < utf8.size() && utf8[i] == '\n') ++i;
      pasted.keys.push_back(platform::Bios(platform::PcKey::kEnter));
    } else if (ch == '\t') {
      pasted.keys.push_back(platform::Bios(platform::PcKey::kTab));
    } else if (ch == '\b' || ch == 0x7F) {
      // Either is what a terminal's Backspace sends.
      pasted.keys.push_back(platform::Bios(platform::PcKey::kBackspace));
    } else if (IsControl(ch)) {
      ++pasted.controls;
    } else if (const auto code = platform::UnicodeToCp437(ch); code && *code >= 0x20 && *code != 0x7F) {
      pasted.keys.push_back(platform::CharKey(*code));
    } else {
      ++pasted.left_out;
    }
  }
  return pasted;
}

}  // namespace emu
