// SPDX-License-Identifier: GPL-3.0-or-later
// A build without the window (the one for node among them) refuses it with
// the reason, as a desktop build refuses a missing display.
#include "backends/window/window.h"

namespace emu {

std::unique_ptr<Backend> MakeWindowBackend(const Options&, std::string& error) {
  error = "this build has no window";
  return nullptr;
}

// Standard error is then all there is to report on.
void ShowMessageBox(const std::string&) {}

}  // namespace emu
