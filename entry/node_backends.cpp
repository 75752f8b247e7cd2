// SPDX-License-Identifier: GPL-3.0-or-later
// What the build for node lacks: node offers neither a window nor a terminal
// screen to draw on, so these refuse with the reason, as a desktop build
// refuses a missing display.
#include "backends/terminal/terminal.h"
#include "backends/window/window.h"

namespace emu {

std::unique_ptr<Backend> MakeWindowBackend(const Options&, std::string& error) {
  error = "the build for node has no window";
  return nullptr;
}

std::unique_ptr<Backend> MakeTerminalBackend(const Options&, std::string& error) {
  error = "the build for node has no terminal screen";
  return nullptr;
}

// Under node standard error is all there is to report on.
void ShowMessageBox(const std::string&) {}

}  // namespace emu
