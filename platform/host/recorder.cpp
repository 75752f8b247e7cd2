// Animated GIF recording. Frames are written as they come, each one held
// back only until the next arrives, since a frame's delay precedes it in the
// file. The logical screen is 4:3 at the first frame's width, the shape the
// window shows; a frame of another size (the text screen, a mode with fewer
// lines) is stretched onto it with nearest-neighbour rows and columns, so no
// pixel is lost and mode changes keep the picture's size.
#include "platform/host/recorder.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform::host {

namespace {

// Viewers show delays under 2 centiseconds as 10, so no frame is given less:
// a frame that would be replaced sooner makes way for its successor.
constexpr int kMinDelayCs = 2;

class GifFileRecorder final : public GifRecorder {
 public:
  GifFileRecorder(GifFileType* gif, std::string path, int fps) : gif_(gif), path_(std::move(path)), fps_(fps) {}
  ~GifFileRecorder() override {
    if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
  }
  GifFileRecorder(const GifFileRecorder&) = delete;
  GifFileRecorder& operator=(const GifFileRecorder&) = delete;

  void AddFrame(const IndexedImage& frame) override;
  std::string Close(const PictureMetadata& metadata) override;

 private:
  // Centiseconds from the first frame to the start of frame n, rounded
  // from the exact time so that rounding errors do not add up.
  int StartOfFrameCs(std::int64_t n) const {
    return static_cast<int>((n * 200 + fps_) / (2 * static_cast<std::int64_t>(fps_)));
  }
  bool Check(int result);
  void Begin(const IndexedImage& frame);
  void Stretch(const IndexedImage& frame, IndexedImage& out) const;
  void WritePending(int delay_cs);

  GifFileType* gif_;
  std::string path_;
  int fps_;
  std::string error_;
  int width_ = 0;
  int height_ = 0;
  std::vector<Rgb> global_palette_;
  std::int64_t added_ = 0;
  bool has_pending_ = false;
  IndexedImage pending_;
  int pending_start_cs_ = 0;
  IndexedImage stretched_;
};

bool GifFileRecorder::Check(int result) {
  if (result == GIF_OK || !error_.empty()) return error_.empty();
  const char* reason = GifErrorString(gif_->Error);
  error_ = "cannot write " + path_ + ": " + (reason != nullptr ? reason : "GIF encoding failed");
  return false;
}

ColorMapObject* MakeColourMap(const std::vector<Rgb>& palette) {
  int size = 2;
  while (size < static_cast<int>(palette.size()) && size < 256) size *= 2;
  std::vector<GifColorType> colours(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < palette.size() && i < colours.size(); ++i)
    colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  return GifMakeMapObject(size, colours.data());
}

void GifFileRecorder::Begin(const IndexedImage& frame) {
  width_ = frame.width;
  height_ = frame.width * 3 / 4;
  global_palette_ = frame.palette;
  EGifSetGifVersion(gif_, true);
  ColorMapObject* map = MakeColourMap(global_palette_);
  const bool ok = Check(EGifPutScreenDesc(gif_, width_, height_, map->BitsPerPixel, 0, map));
  GifFreeMapObject(map);
  if (!ok) return;
  // Loop for ever.
  static const char kApplication[] = "NETSCAPE2.0";
  static const GifByteType kLoop[] = {1, 0, 0};
  Check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE)) &&
      Check(EGifPutExtensionBlock(gif_, 11, kApplication)) && Check(EGifPutExtensionBlock(gif_, 3, kLoop)) &&
      Check(EGifPutExtensionTrailer(gif_));
}

void GifFileRecorder::Stretch(const IndexedImage& frame, IndexedImage& out) const {
  out.width = width_;
  out.height = height_;
  out.palette = frame.palette;
  out.pixels.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  std::vector<int> columns(static_cast<std::size_t>(width_));
  for (int x = 0; x < width_; ++x) columns[static_cast<std::size_t>(x)] = x * frame.width / width_;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* in = frame.pixels.data() + static_cast<std::size_t>(y * frame.height / height_) *
                                                       static_cast<std::size_t>(frame.width);
    std::uint8_t* row = out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    for (int x = 0; x < width_; ++x) row[x] = in[columns[static_cast<std::size_t>(x)]];
  }
}

void GifFileRecorder::WritePending(int delay_cs) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay_cs;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const std::size_t length = EGifGCBToExtension(&control, extension);
  if (!Check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension))) return;
  ColorMapObject* map = pending_.palette == global_palette_ ? nullptr : MakeColourMap(pending_.palette);
  const bool ok = Check(EGifPutImageDesc(gif_, 0, 0, width_, height_, false, map));
  if (map != nullptr) GifFreeMapObject(map);
  for (int y = 0; ok && y < height_; ++y)
    if (!Check(EGifPutLine(
            gif_, pending_.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_), width_)))
      return;
}

void GifFileRecorder::AddFrame(const IndexedImage& frame) {
  if (!error_.empty() || frame.width <= 0 || frame.height <= 0) return;
  if (added_ == 0) {
    Begin(frame);
    if (!error_.empty()) return;
  }
  const int now_cs = StartOfFrameCs(added_++);
  IndexedImage& next = has_pending_ ? stretched_ : pending_;
  if (frame.width == width_ && frame.height == height_)
    next = frame;
  else
    Stretch(frame, next);
  if (!has_pending_) {
    has_pending_ = true;
    pending_start_cs_ = now_cs;
    return;
  }
  // A frame like the one held back only lengthens it.
  if (next.pixels == pending_.pixels && next.palette == pending_.palette) return;
  if (now_cs - pending_start_cs_ >= kMinDelayCs) {
    WritePending(now_cs - pending_start_cs_);
    pending_start_cs_ = now_cs;
  }
  std::swap(pending_, stretched_);
}

std::string GifFileRecorder::Close(const PictureMetadata& metadata) {
  if (added_ == 0 && error_.empty()) error_ = "cannot record " + path_ + ": no frame was shown";
  if (has_pending_ && error_.empty()) WritePending(std::max(kMinDelayCs, StartOfFrameCs(added_) - pending_start_cs_));
  if (added_ > 0 && error_.empty()) {
    const std::string comment =
        "Software: nebulor 1.1\nnebulor-options: " + metadata.options + "\nnebulor-keys: " + metadata.keys;
    Check(EGifPutComment(gif_, comment.c_str()));
  }
  int close_error = 0;
  const int closed = EGifCloseFile(gif_, &close_error);
  gif_ = nullptr;
  if (closed != GIF_OK && error_.empty()) {
    const char* reason = GifErrorString(close_error);
    error_ = "cannot write " + path_ + ": " + (reason != nullptr ? reason : "GIF encoding failed");
  }
  if (added_ == 0) std::remove(path_.c_str());
  return error_;
}

}  // namespace

std::unique_ptr<GifRecorder> OpenGifRecorder(const std::string& path, int fps, std::string& error) {
  // Opened here rather than by giflib, which would make the file private.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "cannot record " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  int gif_error = 0;
  GifFileType* gif = EGifOpenFileHandle(fd, &gif_error);
  if (gif == nullptr) {
    close(fd);
    error = "cannot record " + path + ": " + GifErrorString(gif_error);
    return nullptr;
  }
  return std::make_unique<GifFileRecorder>(gif, path, fps > 0 ? fps : 60);
}

}  // namespace platform::host
