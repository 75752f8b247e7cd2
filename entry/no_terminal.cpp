// SPDX-License-Identifier: GPL-3.0-or-later
// A build without the terminal (the one for node among them) refuses it with
// the reason.
#include "backends/terminal/terminal.h"

namespace emu {

std::unique_ptr<Backend> MakeTerminalBackend(const Options&, std::string& error) {
  error = "this build has no terminal screen";
  return nullptr;
}

}  // namespace emu
