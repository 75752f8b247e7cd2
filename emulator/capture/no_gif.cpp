// SPDX-License-Identifier: GPL-3.0-or-later
// A build without giflib (the web builds among them) refuses a GIF with the
// reason.
#include "emulator/capture/recorder.h"

namespace emu {

bool HasGifEncoder() { return false; }

std::unique_ptr<FrameEncoder> OpenGifEncoder(const std::string& path, int, std::string& error) {
  error = "cannot record " + path + ": " + UnrecordableReason(RecordingFormat::kGif);
  return nullptr;
}

}  // namespace emu
