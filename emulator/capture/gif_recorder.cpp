// SPDX-License-Identifier: GPL-3.0-or-later
// Animated GIF recording. A GIF times frames in hundredths of a second and
// players stretch delays under 2 cs, so it shows only the steps it can time:
// at 50 fps and below every frame, its delay rounded from the exact time so
// that the delays add up to the emulated time; above 50 fps frame k is kept
// when floor(k * 50 / fps) grows, each kept frame lasting 2 cs.
//
// Each frame goes into the file as it is made, and the file always ends with
// the trailer after its last whole frame: the frame is written past the
// trailer, then its first byte over it. A run cut short, even by a kill,
// leaves a GIF that plays up to its last frame. The replay metadata is known
// only when the recording stops, but belongs in a comment before the first
// frame, where tools look for it: the file is then copied with the comment
// beside it, and the copy takes its place.
#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "emulator/capture/recorder.h"
#include "emulator/capture/recording_file.h"

namespace emu {

namespace {

constexpr int kMaxExactFps = 50;      // frames a GIF can time one by one
constexpr int kKeptFrameDelayCs = 2;  // the shortest delay players honour
constexpr char kTrailer = ';';

// Centiseconds from the first frame to the start of frame n at fps, rounded
// from the exact time so that rounding errors do not add up.
int StartCs(std::int64_t n, int fps) {
  return static_cast<int>((n * 200 + fps) / (2 * static_cast<std::int64_t>(fps)));
}

ColorMapObject* MakeColourMap(const std::vector<platform::Rgb>& palette) {
  int size = 2;
  while (size < static_cast<int>(palette.size()) && size < 256) size *= 2;
  std::vector<GifColorType> colours(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < palette.size() && i < colours.size(); ++i)
    colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  return GifMakeMapObject(size, colours.data());
}

// The smallest rectangle holding every pixel where two frames of one size
// and palette differ; a 1x1 one at the origin when none does.
struct Rect {
  int left = 0, top = 0, width = 1, height = 1;
};
Rect ChangedRect(const IndexedImage& before, const IndexedImage& after) {
  int left = after.width, right = -1, top = after.height, bottom = -1;
  for (int y = 0; y < after.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(after.width);
    const auto* a = before.pixels.data() + row;
    const auto* b = after.pixels.data() + row;
    if (std::equal(a, a + after.width, b)) continue;
    top = std::min(top, y);
    bottom = y;
    int x = 0;
    while (a[x] == b[x]) ++x;
    left = std::min(left, x);
    x = after.width - 1;
    while (a[x] == b[x]) --x;
    right = std::max(right, x);
  }
  if (bottom < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

class GifEncoder final : public FrameEncoder {
 public:
  GifEncoder(std::unique_ptr<RecordingFile> file, int fps) : file_(std::move(file)), path_(file_->Path()), fps_(fps) {}
  ~GifEncoder() override {
    if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
  }
  GifEncoder(const GifEncoder&) = delete;
  GifEncoder& operator=(const GifEncoder&) = delete;

  bool Open(std::string& error);
  bool Add(const IndexedImage& frame) override;
  std::string Finish(const PictureMetadata& metadata) override;

 private:
  static int Output(GifFileType* gif, const GifByteType* bytes, int length);
  bool Kept(std::int64_t k) const {
    return fps_ <= kMaxExactFps || k == 0 ||
           k * kMaxExactFps / fps_ > (k - 1) * kMaxExactFps / static_cast<std::int64_t>(fps_);
  }
  int DelayCs(std::int64_t k) const {
    return fps_ <= kMaxExactFps ? StartCs(k + 1, fps_) - StartCs(k, fps_) : kKeptFrameDelayCs;
  }
  bool Check(int result);
  bool Begin();
  bool WriteFrame(int delay_cs);
  // Puts what giflib made since into the file, before its trailer.
  bool Commit();
  std::string CopyWithComment(const std::string& comment, const std::string& to) const;

  std::unique_ptr<RecordingFile> file_;
  std::string path_;
  int fps_;
  GifFileType* gif_ = nullptr;
  std::string made_;        // what giflib made since the last commit
  off_t end_ = 0;           // the file's size before its trailer
  off_t header_bytes_ = 0;  // the file up to the first frame, where the comment goes
  bool write_failed_ = false;
  std::string error_;
  std::vector<platform::Rgb> global_palette_;
  std::int64_t added_ = 0;
  bool begun_ = false;
  IndexedImage frame_;     // the frame being written, at 640x480
  IndexedImage previous_;  // the last frame written
};

int GifEncoder::Output(GifFileType* gif, const GifByteType* bytes, int length) {
  static_cast<GifEncoder*>(gif->UserData)
      ->made_.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
  return length;
}

bool GifEncoder::Commit() {
  made_ += kTrailer;
  // The first byte goes over the old trailer last, so that the file ends
  // with a trailer after whole frames at every moment.
  const bool written =
      end_ == 0 ? file_->WriteAt(made_.data(), made_.size(), 0)
                : file_->WriteAt(made_.data() + 1, made_.size() - 1, end_ + 1) && file_->WriteAt(made_.data(), 1, end_);
  made_.pop_back();
  if (!written) {
    write_failed_ = true;
    return false;
  }
  end_ += static_cast<off_t>(made_.size());
  made_.clear();
  file_->MarkWhole(end_ + 1, added_);
  return true;
}

bool GifEncoder::Open(std::string& error) {
  int gif_error = 0;
  gif_ = EGifOpen(this, Output, &gif_error);
  if (gif_ == nullptr) error = "cannot record " + path_ + ": " + GifErrorString(gif_error);
  return gif_ != nullptr;
}

bool GifEncoder::Check(int result) {
  if (result == GIF_OK || !error_.empty()) return error_.empty();
  const char* reason = GifErrorString(gif_->Error);
  error_ = reason != nullptr ? reason : "GIF encoding failed";
  return false;
}

bool GifEncoder::Begin() {
  begun_ = true;
  global_palette_ = frame_.palette;
  EGifSetGifVersion(gif_, true);
  ColorMapObject* map = MakeColourMap(global_palette_);
  const bool ok = Check(EGifPutScreenDesc(gif_, frame_.width, frame_.height, map->BitsPerPixel, 0, map));
  GifFreeMapObject(map);
  if (!ok) return false;
  // Loop for ever.
  static const char kApplication[] = "NETSCAPE2.0";
  static const GifByteType kLoop[] = {1, 0, 0};
  const bool looped = Check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE)) &&
                      Check(EGifPutExtensionBlock(gif_, 11, kApplication)) &&
                      Check(EGifPutExtensionBlock(gif_, 3, kLoop)) && Check(EGifPutExtensionTrailer(gif_));
  header_bytes_ = static_cast<off_t>(made_.size());
  return looped;
}

bool GifEncoder::WriteFrame(int delay_cs) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay_cs;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const std::size_t length = EGifGCBToExtension(&control, extension);
  if (!Check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension))) return false;
  // A frame in the previous one's palette is written as the rectangle that
  // changed, since the rest stays on screen.
  const bool same_palette = !previous_.pixels.empty() && frame_.palette == previous_.palette;
  const Rect rect = same_palette ? ChangedRect(previous_, frame_) : Rect{0, 0, frame_.width, frame_.height};
  ColorMapObject* map = frame_.palette == global_palette_ ? nullptr : MakeColourMap(frame_.palette);
  // giflib keeps a copy of the last local map and forgets it, unfreed, when
  // an image without one follows.
  if (map == nullptr && gif_->Image.ColorMap != nullptr) {
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  const bool ok = Check(EGifPutImageDesc(gif_, rect.left, rect.top, rect.width, rect.height, false, map));
  if (map != nullptr) GifFreeMapObject(map);
  for (int y = rect.top; ok && y < rect.top + rect.height; ++y) {
    std::uint8_t* row = frame_.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame_.width);
    if (!Check(EGifPutLine(gif_, row + rect.left, rect.width))) return false;
  }
  std::swap(previous_, frame_);
  return ok;
}

bool GifEncoder::Add(const IndexedImage& frame) {
  if (write_failed_ || !error_.empty()) return false;
  if (!Kept(added_++)) return true;
  ScaleTo4By3(frame, frame_);
  if (!begun_ && !Begin()) return false;
  return WriteFrame(DelayCs(added_ - 1)) && Commit();
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Copies count bytes of from, from where it is, to fd.
bool CopyBytes(int from, int fd, off_t count) {
  std::vector<char> buffer(1 << 16);
  while (count > 0) {
    const ssize_t got = read(from, buffer.data(), std::min(buffer.size(), static_cast<std::size_t>(count)));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || !WriteAll(fd, buffer.data(), static_cast<std::size_t>(got))) return false;
    count -= got;
  }
  return true;
}

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) close(fd);
  }
};

std::string GifEncoder::CopyWithComment(const std::string& comment, const std::string& to) const {
  // The comment goes in sub-blocks of at most 255 bytes.
  std::string block = {'\x21', '\xfe'};
  for (std::size_t at = 0; at < comment.size(); at += 255) {
    const std::size_t length = std::min<std::size_t>(255, comment.size() - at);
    block += static_cast<char>(length);
    block.append(comment, at, length);
  }
  block += '\0';
  const FdCloser from{open(path_.c_str(), O_RDONLY | O_CLOEXEC)};
  const FdCloser out{open(to.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC)};
  if (from.fd < 0 || out.fd < 0) return std::strerror(errno);
  const bool copied = CopyBytes(from.fd, out.fd, header_bytes_) && WriteAll(out.fd, block.data(), block.size()) &&
                      CopyBytes(from.fd, out.fd, end_ + 1 - header_bytes_);
  return copied ? "" : std::strerror(errno != 0 ? errno : EIO);
}

std::string GifEncoder::Finish(const PictureMetadata& metadata) {
  // The trailer giflib adds is in the file already.
  int close_error = 0;
  const int closed = EGifCloseFile(gif_, &close_error);
  gif_ = nullptr;
  if (closed != GIF_OK && error_.empty()) {
    const char* reason = GifErrorString(close_error);
    error_ = reason != nullptr ? reason : "GIF encoding failed";
  }
  if (write_failed_ || !error_.empty()) return file_->CutBack(fps_, write_failed_ ? "" : error_);
  if (added_ == 0) {
    file_->RemoveIfEmpty();
    return "cannot record " + path_ + ": no frame was shown";
  }
  if (!file_->Regular()) return "";
  const std::string comment = PictureComment(metadata);
  const std::string error = file_->ReplaceWith([&](const std::string& to) { return CopyWithComment(comment, to); });
  if (error.empty()) return "";
  return "cannot add the replay comment to " + path_ + ": " + error + "; it holds all " + std::to_string(added_) +
         " frames";
}

}  // namespace

bool HasGifEncoder() { return true; }

std::unique_ptr<FrameEncoder> OpenGifEncoder(const std::string& path, int fps, std::string& error) {
  // Made here rather than by giflib, which would make the file private.
  std::unique_ptr<RecordingFile> file = RecordingFile::Create(path, error);
  if (!file) return nullptr;
  auto encoder = std::make_unique<GifEncoder>(std::move(file), fps);
  if (!encoder->Open(error)) return nullptr;
  return encoder;
}

}  // namespace emu
