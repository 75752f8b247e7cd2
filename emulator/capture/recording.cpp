// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/capture/recording.h"

#include <utility>

namespace emu {

Recording::Recording(std::unique_ptr<Recorder> recorder, std::string path, int video_fps, HostTime start)
    : recorder_(std::move(recorder)),
      path_(std::move(path)),
      video_fps_(video_fps),
      repeats_(video_fps),
      next_sample_(start) {}

bool Recording::Add(IndexedImage frame, int shown_fps, const MayWait& may_wait) {
  frame_due_ = false;
  const int copies = repeats_.Next(CountedFps(shown_fps));
  if (copies == 0) {
    last_dropped_ = std::move(frame);
    return true;
  }
  // A newer frame goes into the file, so Close must not put an older dropped one after it.
  last_dropped_.reset();
  return AddCopies(std::move(frame), copies, may_wait);
}

std::string Recording::Close(IndexedImage screen_now, bool screen_now_unrecorded, const PictureMetadata& metadata) {
  // Waiting is always allowed here, so the closing frame gets its own place in the queue instead
  // of being replaced by a repeat of the one before.
  const MayWait may_wait = [] { return true; };
  if (screen_now_unrecorded)
    AddCopies(std::move(screen_now), 1, may_wait);
  else if (last_dropped_)
    AddCopies(std::move(*last_dropped_), 1, may_wait);
  else if (frames_in_file_ == 0)
    AddCopies(std::move(screen_now), 1, may_wait);
  // Called even when the last frame was refused, since the recorder's Close tells the reason.
  return recorder_->Close(metadata);
}

bool Recording::AddCopies(IndexedImage frame, int copies, const MayWait& may_wait) {
  for (int copy = 1; copy <= copies; ++copy) {
    // Counts frames handed to the recorder, including those it drops or refuses.
    ++frames_in_file_;
    if (!recorder_->AddFrame(copy < copies ? frame : std::move(frame), may_wait)) return false;
  }
  return true;
}

}  // namespace emu
