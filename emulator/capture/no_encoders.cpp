// SPDX-License-Identifier: GPL-3.0-or-later
// Neither giflib nor FFmpeg is built for WebAssembly: the web builds refuse
// a recording with the reason.
#include "emulator/capture/recorder.h"

namespace emu {

std::unique_ptr<FrameEncoder> OpenGifEncoder(const std::string& path, int, std::string& error) {
  error = "cannot record " + path + ": the WebAssembly build records nothing";
  return nullptr;
}

std::unique_ptr<FrameEncoder> OpenVideoEncoder(const std::string& path, RecordingFormat, int, std::string& error) {
  error = "cannot record " + path + ": the WebAssembly build records nothing";
  return nullptr;
}

}  // namespace emu
