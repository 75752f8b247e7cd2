// SPDX-License-Identifier: GPL-3.0-or-later
// A build without FFmpeg (the web builds among them) refuses a video with
// the reason.
#include "emulator/capture/recorder.h"

namespace emu {

bool HasVideoEncoder() { return false; }

std::unique_ptr<FrameEncoder> OpenVideoEncoder(const std::string& path, RecordingFormat format, int,
                                               std::string& error) {
  error = "cannot record " + path + ": " + UnrecordableReason(format);
  return nullptr;
}

}  // namespace emu
