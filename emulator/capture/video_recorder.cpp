// SPDX-License-Identifier: GPL-3.0-or-later
// Video recording through the FFmpeg libraries: every frame is one video
// frame at a constant rate, scaled nearest neighbour to the monitor's 4:3.
//
// The replay metadata is known only when the recording stops, and not every
// container can take a tag that late (Matroska writes its tags first), so
// the frames are encoded into a temporary file that is copied, packets as
// they are, into the destination with the comment when the recording stops.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "emulator/capture/recorder.h"

namespace emu {

namespace {

struct Codec {
  const char* encoder;
  const char* muxer;
  AVPixelFormat pixel_format;
  int scale;  // of 640x480
  std::vector<std::pair<const char*, const char*>> options;
};

// H.264 and VP9 keep colour at half resolution (4:2:0): at twice the size,
// every emulated pixel covers whole chroma samples. Their quality keeps a
// lone coloured star within a few steps of its colour: CRF 12 with chroma
// quantised as finely as x264 allows. FFV1 keeps the exact colours at the emulated
// size.
const Codec& CodecOf(RecordingFormat format) {
  static const Codec kMp4{"libx264",
                          "mp4",
                          AV_PIX_FMT_YUV420P,
                          2,
                          {{"crf", "12"}, {"preset", "veryfast"}, {"x264-params", "chroma-qp-offset=-12"}}};
  static const Codec kWebm{"libvpx-vp9",
                           "webm",
                           AV_PIX_FMT_YUV420P,
                           2,
                           {{"crf", "18"}, {"b", "0"}, {"deadline", "realtime"}, {"cpu-used", "8"}, {"row-mt", "1"}}};
  static const Codec kMkv{"ffv1", "matroska", AV_PIX_FMT_BGR0, 1, {{"level", "3"}, {"slices", "12"}}};
  return format == RecordingFormat::kMp4 ? kMp4 : format == RecordingFormat::kWebm ? kWebm : kMkv;
}

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

struct CodecContextFree {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFree {
  void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
struct OutputFree {
  void operator()(AVFormatContext* format) const {
    if (format->pb != nullptr) avio_closep(&format->pb);
    avformat_free_context(format);
  }
};
struct InputClose {
  void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;
using Scaler = std::unique_ptr<SwsContext, ScalerFree>;
using Output = std::unique_ptr<AVFormatContext, OutputFree>;
using Input = std::unique_ptr<AVFormatContext, InputClose>;

// FFmpeg reads "name:" at the start of a path as a protocol.
std::string FileUrl(const std::string& path) { return "file:" + path; }

// A container opened for writing at path; gives the error text or empty.
std::string OpenOutput(const char* muxer, const std::string& path, Output& output) {
  AVFormatContext* format = nullptr;
  int result = avformat_alloc_output_context2(&format, nullptr, muxer, FileUrl(path).c_str());
  if (result < 0) return AvError(result);
  output.reset(format);
  result = avio_open(&format->pb, FileUrl(path).c_str(), AVIO_FLAG_WRITE);
  return result < 0 ? AvError(result) : "";
}

class VideoEncoder final : public FrameEncoder {
 public:
  VideoEncoder(std::string path, std::string temp_path, RecordingFormat format, int fps, bool regular)
      : path_(std::move(path)),
        temp_path_(std::move(temp_path)),
        codec_(CodecOf(format)),
        fps_(fps),
        regular_(regular) {}
  ~VideoEncoder() override { std::remove(temp_path_.c_str()); }
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // Sets up the encoder and the temporary file; the error text or empty.
  std::string Open();
  bool Add(const IndexedImage& frame) override;
  std::string Finish(const PictureMetadata& metadata) override;

 private:
  bool Fail(const std::string& what, int code);
  // Writes what the encoder has ready; frame nullptr drains it.
  bool Encode(const AVFrame* frame);
  std::string CopyWithComment(const std::string& comment);

  std::string path_;
  std::string temp_path_;
  const Codec& codec_;
  int fps_;
  bool regular_;
  int width_ = 640;
  int height_ = 480;
  CodecContext context_;
  Output output_;
  AVStream* stream_ = nullptr;
  Frame frame_;
  Packet packet_;
  Scaler scaler_;
  IndexedImage scaled_;
  std::vector<std::uint32_t> colours_;  // the frame as BGR0, at the video's size
  std::int64_t added_ = 0;
  std::string error_;
};

std::string VideoEncoder::Open() {
  width_ = 640 * codec_.scale;
  height_ = 480 * codec_.scale;
  const AVCodec* encoder = avcodec_find_encoder_by_name(codec_.encoder);
  if (encoder == nullptr) return std::string("this FFmpeg has no ") + codec_.encoder + " encoder";
  context_.reset(avcodec_alloc_context3(encoder));
  frame_.reset(av_frame_alloc());
  packet_.reset(av_packet_alloc());
  if (!context_ || !frame_ || !packet_) return "out of memory";
  AVCodecContext& c = *context_;
  c.width = width_;
  c.height = height_;
  c.pix_fmt = codec_.pixel_format;
  c.time_base = {1, fps_};
  c.framerate = {fps_, 1};
  c.sample_aspect_ratio = {1, 1};
  if (codec_.pixel_format == AV_PIX_FMT_YUV420P) {
    c.color_range = AVCOL_RANGE_MPEG;
    c.colorspace = AVCOL_SPC_BT709;
    c.color_primaries = AVCOL_PRI_BT709;
    c.color_trc = AVCOL_TRC_BT709;
  }
  std::string error = OpenOutput(codec_.muxer, temp_path_, output_);
  if (!error.empty()) return "no temporary file: " + error;
  if ((output_->oformat->flags & AVFMT_GLOBALHEADER) != 0) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_opt_set(&c, "threads", "auto", 0);
  for (const auto& [name, value] : codec_.options) av_opt_set(&c, name, value, AV_OPT_SEARCH_CHILDREN);
  int result = avcodec_open2(&c, encoder, nullptr);
  if (result < 0) return std::string(codec_.encoder) + ": " + AvError(result);
  stream_ = avformat_new_stream(output_.get(), nullptr);
  if (stream_ == nullptr) return "out of memory";
  stream_->time_base = c.time_base;
  stream_->avg_frame_rate = c.framerate;
  result = avcodec_parameters_from_context(stream_->codecpar, &c);
  if (result >= 0) result = avformat_write_header(output_.get(), nullptr);
  if (result < 0) return AvError(result);
  frame_->format = c.pix_fmt;
  frame_->width = width_;
  frame_->height = height_;
  result = av_frame_get_buffer(frame_.get(), 0);
  if (result < 0) return AvError(result);
  scaler_.reset(sws_getContext(width_, height_, AV_PIX_FMT_BGR0, width_, height_, c.pix_fmt, SWS_POINT, nullptr,
                               nullptr, nullptr));
  if (!scaler_) return "no colour conversion to " + std::string(av_get_pix_fmt_name(c.pix_fmt));
  if (c.colorspace == AVCOL_SPC_BT709) {
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(scaler_.get(), coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
  }
  colours_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  return "";
}

bool VideoEncoder::Fail(const std::string& what, int code) {
  if (error_.empty()) error_ = "cannot write " + path_ + ": " + what + (code < 0 ? ": " + AvError(code) : "");
  return false;
}

bool VideoEncoder::Encode(const AVFrame* frame) {
  int result = avcodec_send_frame(context_.get(), frame);
  if (result < 0) return Fail("encoding failed", result);
  for (;;) {
    result = avcodec_receive_packet(context_.get(), packet_.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) return Fail("encoding failed", result);
    // Each frame lasts one frame time, the last one too.
    if (packet_->duration == 0) packet_->duration = 1;
    av_packet_rescale_ts(packet_.get(), context_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    result = av_interleaved_write_frame(output_.get(), packet_.get());
    if (result < 0) return Fail("no room for the temporary file", result);
  }
}

bool VideoEncoder::Add(const IndexedImage& frame) {
  if (!error_.empty()) return false;
  ScaleTo4By3(frame, scaled_);
  std::vector<std::uint32_t> palette(256, 0);
  for (std::size_t i = 0; i < scaled_.palette.size() && i < palette.size(); ++i) {
    const platform::Rgb& c = scaled_.palette[i];
    palette[i] = static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b;
  }
  // Each emulated pixel becomes a scale x scale square.
  const int scale = codec_.scale;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* in = scaled_.pixels.data() + static_cast<std::size_t>(y / scale) * 640;
    std::uint32_t* out = colours_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    for (int x = 0; x < width_; ++x) out[x] = palette[in[x / scale]];
  }
  int result = av_frame_make_writable(frame_.get());
  if (result < 0) return Fail("out of memory", result);
  const auto* source = reinterpret_cast<const std::uint8_t*>(colours_.data());
  const int stride = width_ * 4;
  sws_scale(scaler_.get(), &source, &stride, 0, height_, frame_->data, frame_->linesize);
  frame_->pts = added_++;
  return Encode(frame_.get());
}

std::string VideoEncoder::CopyWithComment(const std::string& comment) {
  Input input;
  AVFormatContext* in = nullptr;
  int result = avformat_open_input(&in, FileUrl(temp_path_).c_str(), nullptr, nullptr);
  if (result < 0) return "cannot read the temporary file: " + AvError(result);
  input.reset(in);
  if (in->nb_streams != 1) return "cannot read the temporary file";
  const AVStream* from = in->streams[0];
  Output output;
  std::string error = OpenOutput(codec_.muxer, path_, output);
  if (!error.empty()) return error;
  AVStream* to = avformat_new_stream(output.get(), nullptr);
  if (to == nullptr) return "out of memory";
  result = avcodec_parameters_copy(to->codecpar, from->codecpar);
  if (result < 0) return AvError(result);
  to->codecpar->codec_tag = 0;
  to->time_base = from->time_base;
  to->avg_frame_rate = {fps_, 1};
  av_dict_set(&output->metadata, "comment", comment.c_str(), 0);
  AVDictionary* options = nullptr;
  // The index first, so that a player can start before it has the whole file.
  if (std::strcmp(codec_.muxer, "mp4") == 0) av_dict_set(&options, "movflags", "+faststart", 0);
  result = avformat_write_header(output.get(), &options);
  av_dict_free(&options);
  if (result < 0) return AvError(result);
  Packet packet(av_packet_alloc());
  if (!packet) return "out of memory";
  while ((result = av_read_frame(in, packet.get())) >= 0) {
    av_packet_rescale_ts(packet.get(), from->time_base, to->time_base);
    packet->stream_index = 0;
    packet->pos = -1;
    result = av_interleaved_write_frame(output.get(), packet.get());
    if (result < 0) return AvError(result);
  }
  if (result != AVERROR_EOF) return "cannot read the temporary file: " + AvError(result);
  result = av_write_trailer(output.get());
  if (result >= 0) result = avio_closep(&output->pb);
  return result < 0 ? AvError(result) : "";
}

std::string VideoEncoder::Finish(const PictureMetadata& metadata) {
  if (error_.empty() && added_ == 0) error_ = "cannot record " + path_ + ": no frame was shown";
  if (error_.empty() && Encode(nullptr)) {
    const int result = av_write_trailer(output_.get());
    if (result < 0) Fail("no room for the temporary file", result);
  }
  output_.reset();
  if (error_.empty()) {
    const std::string error = CopyWithComment(PictureComment(metadata));
    if (!error.empty()) error_ = "cannot write " + path_ + ": " + error;
  }
  std::remove(temp_path_.c_str());
  // A run that showed nothing leaves no empty file behind (but never
  // removes a device such as /dev/full).
  if (added_ == 0 && regular_) std::remove(path_.c_str());
  return error_;
}

// The temporary file's name, made and reserved, or empty.
std::string MakeTemporaryFile(const char* extension) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) folder = "/tmp";
  std::string name = (folder / "nebulor-recording-XXXXXX").string() + extension;
  const int fd = mkstemps(name.data(), static_cast<int>(std::strlen(extension)));
  if (fd < 0) return "";
  close(fd);
  return name;
}

}  // namespace

bool HasVideoEncoder() { return true; }

std::unique_ptr<FrameEncoder> OpenVideoEncoder(const std::string& path, RecordingFormat format, int fps,
                                               std::string& error) {
  // FFmpeg's own messages would add lines to the one that says what failed.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
  // Made now, so that a path that cannot be written fails before the run.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "cannot record " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  close(fd);
  const std::string temp = MakeTemporaryFile(RecordingExtension(format));
  if (temp.empty()) {
    error = "cannot record " + path + ": no temporary file: " + std::strerror(errno);
    return nullptr;
  }
  auto encoder = std::make_unique<VideoEncoder>(path, temp, format, fps, regular);
  const std::string reason = encoder->Open();
  if (!reason.empty()) {
    error = "cannot record " + path + ": " + reason;
    if (regular) std::remove(path.c_str());
    return nullptr;
  }
  return encoder;
}

}  // namespace emu
