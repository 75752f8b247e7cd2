// SPDX-License-Identifier: GPL-3.0-or-later
// A recording under way: the frames the emulator shows become the frames of
// the file at the file's own rate, and the file ends with the frame that
// its key script replays to.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "emulator/backend.h"
#include "emulator/capture/indexed_image.h"
#include "emulator/capture/picture_metadata.h"
#include "emulator/capture/recorder.h"

namespace emu {

class Recording {
 public:
  // Records into recorder, opened on path at video_fps frames a second; a
  // text screen recorded in real time is first sampled at start.
  Recording(std::unique_ptr<Recorder> recorder, std::string path, int video_fps, HostTime start);

  const std::string& Path() const { return path_; }
  // The rate a frame shown at shown_fps counts at: an unpaced run's (0)
  // frames count at the video's.
  int CountedFps(int shown_fps) const { return shown_fps > 0 ? shown_fps : video_fps_; }

  // When the next sample of a text screen recorded in real time is due.
  HostTime NextSample() const { return next_sample_; }
  void ScheduleSample(HostTime at) { next_sample_ = at; }

  // The program has made a frame that waits for its time; the next Add
  // takes it.
  void MarkFrameDue() { frame_due_ = true; }
  bool FrameDue() const { return frame_due_; }

  // Adds a frame shown for 1 / shown_fps s, repeated or dropped so that the
  // file keeps the emulated clock; the last frame dropped is kept for the
  // end. False when the recording cannot go on.
  bool Add(IndexedImage frame, int shown_fps, const MayWait& may_wait);

  // Ends the file with the frame its key script reproduces, and finishes it
  // with metadata: screen_now, the screen shown now, when that is not
  // recorded yet; else the last frame shown, when it was dropped; and a
  // recording of nothing holds screen_now. That frame waits for room, since
  // the queue is encoded before the file is finished anyway. An empty text
  // or what went wrong.
  std::string Close(IndexedImage screen_now, bool screen_now_unrecorded, const PictureMetadata& metadata);

  // The frames the encoder fell too far behind to take.
  std::int64_t DroppedFrames() const { return recorder_->DroppedFrames(); }

 private:
  bool AddCopies(IndexedImage frame, int copies, const MayWait& may_wait);

  std::unique_ptr<Recorder> recorder_;
  std::string path_;
  int video_fps_;
  FrameRepeats repeats_;
  std::int64_t frames_in_file_ = 0;
  bool frame_due_ = false;
  std::optional<IndexedImage> last_dropped_;  // the last frame shown, when it is not in the file
  HostTime next_sample_;
};

}  // namespace emu
