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
  // Characters no key types: those code page 437 cannot show, the glyphs
  // that stand for its control codes, and bytes that are not UTF-8.
  std::size_t left_out = 0;
  // Control characters dropped: those no key of the dialogs types.
  std::size_t controls = 0;
};

// The keys that type UTF-8 text: a line break (CR, LF or CR LF) is Enter, a
// tab is Tab, a backspace (BS or DEL) is Backspace, every other character its
// code page 437 code. Other control characters are dropped; so are the glyphs
// that stand for control codes, since typing them would press a control key
// instead.
PastedKeys KeysOfPastedText(std::string_view utf8);

}  // namespace emu
