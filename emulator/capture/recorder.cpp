// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder: frames queue for an encoder that runs on a thread of its own.
#include "emulator/capture/recorder.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace emu {

namespace {

// About two seconds at the usual rates: enough to ride out a slow frame,
// small enough (0.3 MB a frame) to hold in memory.
constexpr std::size_t kQueuedFrames = 120;

class QueuedRecorder final : public Recorder {
 public:
  QueuedRecorder(std::unique_ptr<FrameEncoder> encoder, std::string path)
      : encoder_(std::move(encoder)), path_(std::move(path)), worker_([this] { Work(); }) {}
  ~QueuedRecorder() override { StopWorker(); }
  QueuedRecorder(const QueuedRecorder&) = delete;
  QueuedRecorder& operator=(const QueuedRecorder&) = delete;

  bool AddFrame(IndexedImage frame, const MayWait& may_wait) override;
  std::string Close(const PictureMetadata& metadata) override;

 private:
  void Work();
  void StopWorker();

  std::unique_ptr<FrameEncoder> encoder_;
  std::string path_;
  std::mutex mutex_;
  std::condition_variable frame_queued_;
  std::condition_variable frame_taken_;
  std::deque<IndexedImage> queue_;
  bool closing_ = false;
  bool failed_ = false;       // the encoder cannot go on
  bool fell_behind_ = false;  // a paced run outran the encoder
  std::thread worker_;        // last: starts once the rest is made
};

bool QueuedRecorder::AddFrame(IndexedImage frame, const MayWait& may_wait) {
  std::unique_lock lock(mutex_);
  if (failed_ || fell_behind_) return false;
  while (queue_.size() >= kQueuedFrames && !failed_) {
    if (!may_wait()) {
      // This frame is still kept, so that the file ends with the frame the
      // replay metadata reproduces.
      fell_behind_ = true;
      break;
    }
    frame_taken_.wait_for(lock, std::chrono::milliseconds(1));
  }
  if (failed_) return false;
  queue_.push_back(std::move(frame));
  frame_queued_.notify_one();
  return !fell_behind_;
}

void QueuedRecorder::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    frame_queued_.wait(lock, [&] { return !queue_.empty() || closing_; });
    if (queue_.empty()) return;
    IndexedImage frame = std::move(queue_.front());
    queue_.pop_front();
    frame_taken_.notify_one();
    lock.unlock();
    const bool added = encoder_->Add(frame);
    lock.lock();
    if (!added) {
      failed_ = true;
      queue_.clear();
      frame_taken_.notify_one();
    }
  }
}

void QueuedRecorder::StopWorker() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  frame_queued_.notify_one();
  if (worker_.joinable()) worker_.join();
}

std::string QueuedRecorder::Close(const PictureMetadata& metadata) {
  StopWorker();
  std::string error = encoder_->Finish(metadata);
  if (error.empty() && fell_behind_)
    error = "recording stopped, the encoder could not keep up with the frame rate: " + path_ +
            " holds the frames until now";
  return error;
}

}  // namespace

std::optional<RecordingFormat> RecordingFormatOf(const std::string& path) {
  for (const RecordingFormat format :
       {RecordingFormat::kGif, RecordingFormat::kMp4, RecordingFormat::kWebm, RecordingFormat::kMkv}) {
    const std::string extension = RecordingExtension(format);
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
  return QueueFrames(std::move(encoder), path);
}

std::unique_ptr<Recorder> QueueFrames(std::unique_ptr<FrameEncoder> encoder, const std::string& path) {
  return std::make_unique<QueuedRecorder>(std::move(encoder), path);
}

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
