// SPDX-License-Identifier: GPL-3.0-or-later
// Pasted text as the keys that type it, for every backend that takes a
// paste (the window's clipboard, the terminal's bracketed paste).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/pc_keys.h"

namespace emu {

struct PastedKeys {
  std::vector<platform::BiosKey> keys;
  // Characters no key types: those code page 437 cannot show, control
  // characters and bytes that are not UTF-8.
  std::size_t left_out = 0;
};

// The keys that type UTF-8 text: a line break (CR, LF or CR LF) is Enter, a
// tab is Tab, every other character its code page 437 code. Glyphs that
// stand for control codes are left out, since typing them would press a
// control key instead.
PastedKeys KeysOfPastedText(std::string_view utf8);

}  // namespace emu
