// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/final_screen.h"

#include <cstdio>
#include <string>

#include "emulator/capture/text_dump.h"

namespace emu {

void PrintFinalScreen(const platform::TextScreen& text) {
  const std::string utf8 = TextScreenUtf8(text, true);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

}  // namespace emu
