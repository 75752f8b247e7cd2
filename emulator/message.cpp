// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/message.h"

#include <iostream>

namespace emu {

// Builds and writes the hosts' messages: Message returns the prefixed text, WriteMessage sends it
// to standard error with a line end, and ListedText joins items without a prefix.
std::string Message(std::string_view text) { return std::string(kMessagePrefix).append(text); }

std::string ListedText(const std::vector<std::string>& items) {
  std::string listed;
  for (std::size_t i = 0; i < items.size(); ++i)
    listed += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
  return listed;
}

void WriteMessage(std::string_view text) { std::cerr << kMessagePrefix << text << "\n"; }

}  // namespace emu
