// SPDX-License-Identifier: GPL-3.0-or-later
// A build without giflib (the web builds among them) refuses a GIF with the
// reason.
#include "emulator/capture/recorder.h"

namespace emu {

std::unique_ptr<FrameEncoder> OpenGifEncoder(const std::string& path, int, std::string& error) {
  error = "cannot record " + path + ": this build records no GIFs";
  return nullptr;
}

}  // namespace emu
