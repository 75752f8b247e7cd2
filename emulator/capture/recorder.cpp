// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder: frames queue for an encoder that runs on a thread of its own.
#include "emulator/capture/recorder.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace emu {

namespace {

// A frame in the queue and how many times over it is shown.
struct QueuedFrame {
  IndexedImage frame;
  int copies = 1;
};

std::size_t BytesOf(const IndexedImage& frame) {
  return frame.pixels.size() + frame.palette.size() * sizeof(platform::Rgb);
}

// mutex_ guards the queue, its byte count, dropped_, closing_ and failed_. encoder_ is used
// without it: by the worker until StopWorker has joined that thread, and by Close only afterwards.
class QueuedRecorder final : public Recorder {
 public:
  QueuedRecorder(std::unique_ptr<FrameEncoder> encoder, std::size_t queue_bytes)
      : encoder_(std::move(encoder)), queue_limit_(queue_bytes), worker_([this] { Work(); }) {}
  ~QueuedRecorder() override { StopWorker(); }
  QueuedRecorder(const QueuedRecorder&) = delete;
  QueuedRecorder& operator=(const QueuedRecorder&) = delete;

  bool AddFrame(IndexedImage frame, const MayWait& may_wait) override;
  std::string Close(const PictureMetadata& metadata) override;
  std::int64_t DroppedFrames() const override;

 private:
  // Whether a frame of bytes finds no room; one frame always has room.
  bool Full(std::size_t bytes) const { return !queue_.empty() && queued_bytes_ + bytes > queue_limit_; }
  void Work();
  void StopWorker();

  std::unique_ptr<FrameEncoder> encoder_;
  std::size_t queue_limit_;
  mutable std::mutex mutex_;
  std::condition_variable frame_queued_;
  std::condition_variable frame_taken_;
  std::deque<QueuedFrame> queue_;
  std::size_t queued_bytes_ = 0;
  std::int64_t dropped_ = 0;
  bool closing_ = false;
  bool failed_ = false;  // the encoder cannot go on
  std::thread worker_;   // last: starts once the rest is made
};

// may_wait is called with mutex_ held, so it must not call back into this recorder, not even
// DroppedFrames. A failed encoder ends the wait, as no room would be of use then.
bool QueuedRecorder::AddFrame(IndexedImage frame, const MayWait& may_wait) {
  std::unique_lock lock(mutex_);
  while (Full(BytesOf(frame)) && !failed_) {
    // Full is true only for a queue that holds something, so back() exists here. It may be the
    // very frame the worker is encoding, which is why Work reads copies again under the lock.
    if (!may_wait()) {
      // The frame queued last stands in for this one, so that the video
      // keeps its length without holding more memory.
      ++queue_.back().copies;
      ++dropped_;
      return true;
    }
    // The wait gives up the mutex, so the worker can take frames, and ends after a millisecond at
    // the latest so that may_wait is asked again even when no frame was taken.
    frame_taken_.wait_for(lock, std::chrono::milliseconds(1));
  }
  if (failed_) return false;
  // Counted before the move below, which may leave frame without its pixels.
  queued_bytes_ += BytesOf(frame);
  queue_.push_back({std::move(frame)});
  frame_queued_.notify_one();
  return true;
}

// The encoder runs with the mutex released, so AddFrame can queue meanwhile. The reference to the
// front frame stays good: push_back on a deque moves no element, and only this thread removes any.
// The frame stays queued and counted until its last copy is encoded.
void QueuedRecorder::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    frame_queued_.wait(lock, [&] { return !queue_.empty() || closing_; });
    // Reached with an empty queue only when closing_ is set, so what was queued before the close
    // is encoded first.
    if (queue_.empty()) return;
    QueuedFrame& front = queue_.front();
    lock.unlock();
    bool added = encoder_->Add(front.frame);
    lock.lock();
    // Copies may have been added to the frame meanwhile.
    for (int copy = 1; added && copy < front.copies; ++copy) {
      // The first copy went in before the loop: copies = 3 gives two more rounds here. The lock is
      // back before copies is compared again.
      lock.unlock();
      added = encoder_->Add(front.frame);
      lock.lock();
    }
    queued_bytes_ -= BytesOf(front.frame);
    queue_.pop_front();
    frame_taken_.notify_one();
    // After a failure the thread stays until closing_ is set, but AddFrame takes no more frames. A
    // waiter woken above gets the mutex only after failed_ is set, so it sees the failure.
    if (!added) {
      failed_ = true;
      queue_.clear();
      queued_bytes_ = 0;
    }
  }
}

void QueuedRecorder::StopWorker() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so that the worker cannot miss the wake-up between testing its
    // condition and going to sleep.
    closing_ = true;
  }
  frame_queued_.notify_one();
  // Close and then the destructor both come here; the second time the thread is already joined.
  if (worker_.joinable()) worker_.join();
}

std::string QueuedRecorder::Close(const PictureMetadata& metadata) {
  StopWorker();
  return encoder_->Finish(metadata);
}

std::int64_t QueuedRecorder::DroppedFrames() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

}  // namespace

std::optional<RecordingFormat> RecordingFormatOf(const std::string& path) {
  for (const RecordingFormat format :
       {RecordingFormat::kGif, RecordingFormat::kMp4, RecordingFormat::kWebm, RecordingFormat::kMkv}) {
    const std::string extension = RecordingExtension(format);
    // The name needs something before the extension: "a.gif" passes and ".gif" alone does not.
    // Case counts, so "a.GIF" gives no format.
    if (path.size() > extension.size() && path.ends_with(extension)) return format;
  }
  return std::nullopt;
}

const char* RecordingExtension(RecordingFormat format) {
  switch (format) {
    case RecordingFormat::kGif: return ".gif";
    case RecordingFormat::kMp4: return ".mp4";
    case RecordingFormat::kWebm: return ".webm";
    case RecordingFormat::kMkv: return ".mkv";
  }
  return "";
}

std::string UnrecordableReason(RecordingFormat format) {
  if (format == RecordingFormat::kGif) return HasGifEncoder() ? "" : "this build records no GIFs";
  return HasVideoEncoder() ? "" : "this build records no videos";
}

std::unique_ptr<Recorder> OpenRecorder(const std::string& path, int fps, std::string& error) {
  const std::optional<RecordingFormat> format = RecordingFormatOf(path);
  if (!format) {
    error = "cannot record " + path + ": the file name must end in .gif, .mp4, .webm or .mkv";
    return nullptr;
  }
  std::unique_ptr<FrameEncoder> encoder =
      *format == RecordingFormat::kGif ? OpenGifEncoder(path, fps, error) : OpenVideoEncoder(path, *format, fps, error);
  if (!encoder) return nullptr;
  return QueueFrames(std::move(encoder));
}

std::unique_ptr<Recorder> QueueFrames(std::unique_ptr<FrameEncoder> encoder, std::size_t queue_bytes) {
  return std::make_unique<QueuedRecorder>(std::move(encoder), queue_bytes);
}

// Works from running totals, so that rounding never adds up. With a video at 30 and frames shown
// at 60, due goes 1, 1, 2, 2, which gives 1, 0, 1, 0 copies. shown_fps divides and must be above
// 0. After a change of rate the count starts anew, so the first frame at the new rate gets at
// least one copy.
int FrameRepeats::Next(int shown_fps) {
  if (shown_fps != shown_fps_) {
    shown_fps_ = shown_fps;
    shown_ = 0;
    written_ = 0;
  }
  ++shown_;
  const std::int64_t due = (shown_ * video_fps_ + shown_fps_ - 1) / shown_fps_;
  const int copies = static_cast<int>(due - written_);
  written_ = due;
  return copies;
}

// out must be another image than frame, since its size is set before frame's is read. From
// 320x200, column 639 takes source column 319, and rows 0 to 2 take source row 0, rows 3 and 4
// source row 1.
void ScaleTo4By3(const IndexedImage& frame, IndexedImage& out) {
  constexpr int kWidth = 640, kHeight = 480;
  out.width = kWidth;
  out.height = kHeight;
  out.palette = frame.palette;
  out.pixels.resize(static_cast<std::size_t>(kWidth) * kHeight);
  int columns[kWidth];
  for (int x = 0; x < kWidth; ++x) columns[x] = x * frame.width / kWidth;
  for (int y = 0; y < kHeight; ++y) {
    const std::uint8_t* in = frame.pixels.data() + static_cast<std::size_t>(y * frame.height / kHeight) *
                                                       static_cast<std::size_t>(frame.width);
    std::uint8_t* row = out.pixels.data() + static_cast<std::size_t>(y) * kWidth;
    for (int x = 0; x < kWidth; ++x) row[x] = in[columns[x]];
  }
}

}  // namespace emu
