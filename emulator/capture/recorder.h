// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings of the shown frames: an animated GIF or a video, chosen by the
// file's extension. Frames are encoded on a thread of their own, so that
// recording does not slow the emulated PC.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "emulator/capture/indexed_image.h"
#include "emulator/capture/picture_metadata.h"

namespace emu {

enum class RecordingFormat { kGif, kMp4, kWebm, kMkv };

// The format a file name asks for by its extension, if the host writes it.
std::optional<RecordingFormat> RecordingFormatOf(const std::string& path);
// The extension of a format, with its dot.
const char* RecordingExtension(RecordingFormat format);

// One file format's encoder, fed frames in order from one thread.
class FrameEncoder {
 public:
  virtual ~FrameEncoder() = default;
  // Adds a frame shown for 1/fps s; false once the file cannot be written.
  virtual bool Add(const IndexedImage& frame) = 0;
  // Finishes the file with the metadata; gives an empty text or what went
  // wrong (also for a failed Add).
  virtual std::string Finish(const PictureMetadata& metadata) = 0;
};

// Whether this build has the encoders: each encoder's file says yes, its
// stand-in in a build that leaves the library out says no.
bool HasGifEncoder();
bool HasVideoEncoder();
// Why this build cannot record the format, or an empty text when it can.
std::string UnrecordableReason(RecordingFormat format);

// The encoders, each in a file of its own; nullptr and an error text when
// the file cannot be made.
std::unique_ptr<FrameEncoder> OpenGifEncoder(const std::string& path, int fps, std::string& error);
std::unique_ptr<FrameEncoder> OpenVideoEncoder(const std::string& path, RecordingFormat format, int fps,
                                               std::string& error);

// Whether a frame that finds the encoder's queue full may go on waiting for
// room, asked again as it waits: a paced run may wait while its next frame
// is not due, an unpaced one always. When it may not, the frame is dropped
// and the one queued before it shown once more in its place.
using MayWait = std::function<bool()>;

class Recorder {
 public:
  virtual ~Recorder() = default;
  // Queues a frame; false when the recording cannot go on (Close says why).
  virtual bool AddFrame(IndexedImage frame, const MayWait& may_wait) = 0;
  // Encodes what is queued and finishes the file; an empty text or what
  // went wrong.
  virtual std::string Close(const PictureMetadata& metadata) = 0;
  // The frames dropped so far because the encoder fell behind.
  virtual std::int64_t DroppedFrames() const = 0;
};

// The most the frames waiting for the encoder may take, in bytes: about
// fifty frames of 640x480, close to a second at 60 fps.
constexpr std::size_t kQueuedFrameBytes = std::size_t{16} << 20;

// A recorder that feeds encoder from a queue of at most queue_bytes on a
// thread of its own.
std::unique_ptr<Recorder> QueueFrames(std::unique_ptr<FrameEncoder> encoder,
                                      std::size_t queue_bytes = kQueuedFrameBytes);

// Opens a recording at fps frames a second into path, whose extension names
// the format; gives nullptr and an error text when it cannot.
std::unique_ptr<Recorder> OpenRecorder(const std::string& path, int fps, std::string& error);

// How many video frames each shown frame becomes when the emulated rate
// differs from the video's, as after a rate key during a recording: frames
// are repeated or dropped evenly, so that the video keeps the emulated clock.
// After n frames at one rate the video has gained ceil(n * video / shown).
class FrameRepeats {
 public:
  explicit FrameRepeats(int video_fps) : video_fps_(video_fps) {}
  // The copies of the next frame, shown for 1 / shown_fps s: 0 or more.
  int Next(int shown_fps);

 private:
  int video_fps_;
  int shown_fps_ = 0;         // the rate since the last change
  std::int64_t shown_ = 0;    // frames shown at that rate
  std::int64_t written_ = 0;  // video frames they became
};

// The frame scaled to the 4:3 shape of the monitor at 640x480, nearest
// neighbour, so that every mode keeps its picture's shape and size.
void ScaleTo4By3(const IndexedImage& frame, IndexedImage& out);

}  // namespace emu
