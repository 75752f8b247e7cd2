// SPDX-License-Identifier: GPL-3.0-or-later
// Video recording through the FFmpeg libraries: every frame is one video
// frame at a constant rate, scaled nearest neighbour to the monitor's 4:3.
//
// The frames go into the file as they are encoded, with a keyframe a
// second, in pieces that play on their own: MP4 in fragments of a second,
// Matroska in clusters of a frame.
// Each piece is flushed once whole, so that a run cut short by a full disk,
// a crash or a kill leaves a file that plays up to its last piece. The
// replay metadata is known only when the recording stops, and not every
// container can take a tag that late (Matroska writes its tags first), so
// the file is then copied, packets as they are, with the comment beside it,
// and the copy takes its place.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "emulator/capture/recorder.h"
#include "emulator/capture/recording_file.h"

namespace emu {

namespace {

struct Codec {
  const char* encoder;
  const char* muxer;
  AVPixelFormat pixel_format;
  int scale;  // of 640x480
  std::vector<std::pair<const char*, const char*>> options;
  std::vector<std::pair<const char*, const char*>> muxer_options;  // while the frames are written
  // A Matroska cluster may start with any frame, so each frame is one; an
  // MP4 fragment starts with a keyframe.
  bool piece_a_frame;
};

// H.264 and VP9 keep colour at half resolution (4:2:0): at twice the size,
// every emulated pixel covers whole chroma samples. Their quality keeps a
// lone coloured star within a few steps of its colour: CRF 12 with chroma
// quantised as finely as x264 allows. FFV1 keeps the exact colours at the emulated
// size. The encoders' threads and the frames they look ahead are what a
// recording holds in memory, so both are set rather than left to the
// number of cores.
const Codec& CodecOf(RecordingFormat format) {
  static const Codec kMp4{"libx264",
                          "mp4",
                          AV_PIX_FMT_YUV420P,
                          2,
                          {{"crf", "12"},
                           {"preset", "veryfast"},
                           {"x264-params", "chroma-qp-offset=-12"},
                           {"threads", "3"},
                           {"rc-lookahead", "5"}},
                          {{"movflags", "frag_custom+empty_moov+default_base_moof"}},
                          false};
  static const Codec kWebm{"libvpx-vp9",
                           "webm",
                           AV_PIX_FMT_YUV420P,
                           2,
                           {{"crf", "18"},
                            {"b", "0"},
                            {"deadline", "realtime"},
                            {"cpu-used", "8"},
                            {"row-mt", "1"},
                            {"threads", "3"},
                            {"lag-in-frames", "0"}},
                           {},
                           true};
  static const Codec kMkv{"ffv1", "matroska", AV_PIX_FMT_BGR0, 1, {{"level", "3"}, {"slices", "12"}}, {}, true};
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
// A container writing through an AVIOContext of ours.
struct StreamingOutputFree {
  void operator()(AVFormatContext* format) const {
    if (format->pb != nullptr) {
      av_freep(&format->pb->buffer);
      avio_context_free(&format->pb);
    }
    avformat_free_context(format);
  }
};
using Output = std::unique_ptr<AVFormatContext, OutputFree>;
using StreamingOutput = std::unique_ptr<AVFormatContext, StreamingOutputFree>;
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

// FFmpeg's writes and seeks, on the recording's file.
int WriteToFile(void* file, std::uint8_t* bytes, int size) {
  return static_cast<RecordingFile*>(file)->Write(bytes, static_cast<std::size_t>(size)) ? size : AVERROR(EIO);
}
std::int64_t SeekInFile(void* opaque, std::int64_t offset, int whence) {
  auto* file = static_cast<RecordingFile*>(opaque);
  if (whence == AVSEEK_SIZE) return file->Size();
  return file->Seek(offset, whence & ~AVSEEK_FORCE);
}

class VideoEncoder final : public FrameEncoder {
 public:
  VideoEncoder(std::unique_ptr<RecordingFile> file, RecordingFormat format, int fps)
      : file_(std::move(file)), path_(file_->Path()), codec_(CodecOf(format)), fps_(fps) {}
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // Sets up the encoder and the file's header; the error text or empty.
  std::string Open();
  bool Add(const IndexedImage& frame) override;
  std::string Finish(const PictureMetadata& metadata) override;

 private:
  std::string OpenStreamingOutput();
  // Notes an encoder that failed; a failed write is the file's to tell.
  bool Fail(const std::string& what, int code);
  // Writes what the encoder has ready; frame nullptr drains it.
  bool Encode(const AVFrame* frame);
  // Ends the piece of the file being written and flushes it.
  bool EndPiece();
  std::string CopyWithComment(const std::string& comment, const std::string& to);

  std::unique_ptr<RecordingFile> file_;
  std::string path_;
  const Codec& codec_;
  int fps_;
  int width_ = 640;
  int height_ = 480;
  CodecContext context_;
  StreamingOutput output_;
  AVStream* stream_ = nullptr;
  Frame frame_;
  Packet packet_;
  Scaler scaler_;
  IndexedImage scaled_;
  std::vector<std::uint32_t> colours_;  // the frame as BGR0, at the video's size
  std::int64_t added_ = 0;
  std::int64_t written_ = 0;  // packets, one a frame, given to the container
  bool failed_ = false;
  std::string why_;  // the encoder's failure; empty for the file's
};

std::string VideoEncoder::OpenStreamingOutput() {
  AVFormatContext* format = nullptr;
  int result = avformat_alloc_output_context2(&format, nullptr, codec_.muxer, FileUrl(path_).c_str());
  if (result < 0) return AvError(result);
  output_.reset(format);
  constexpr int kBufferBytes = 1 << 16;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
  if (buffer == nullptr) return "out of memory";
  format->pb = avio_alloc_context(buffer, kBufferBytes, 1, file_.get(), nullptr, WriteToFile,
                                  file_->Regular() ? SeekInFile : nullptr);
  if (format->pb == nullptr) {
    av_free(buffer);
    return "out of memory";
  }
  format->pb->seekable = file_->Regular() ? AVIO_SEEKABLE_NORMAL : 0;
  return "";
}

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
  // A keyframe a second starts each piece of the file.
  c.gop_size = fps_;
  if (codec_.pixel_format == AV_PIX_FMT_YUV420P) {
    c.color_range = AVCOL_RANGE_MPEG;
    c.colorspace = AVCOL_SPC_BT709;
    c.color_primaries = AVCOL_PRI_BT709;
    c.color_trc = AVCOL_TRC_BT709;
  }
  std::string error = OpenStreamingOutput();
  if (!error.empty()) return error;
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
  AVDictionary* muxer_options = nullptr;
  for (const auto& [name, value] : codec_.muxer_options) av_dict_set(&muxer_options, name, value, 0);
  if (result >= 0) result = avformat_write_header(output_.get(), &muxer_options);
  av_dict_free(&muxer_options);
  // A file that takes no byte, such as a full disk, tells so at the end,
  // as it would have a frame later; the frames are refused meanwhile.
  if (result < 0 && file_->Failed()) {
    Fail("", 0);
    return "";
  }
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
  if (!failed_) why_ = what + (code < 0 ? ": " + AvError(code) : "");
  failed_ = true;
  return false;
}

bool VideoEncoder::EndPiece() {
  const int result = av_write_frame(output_.get(), nullptr);
  if (result < 0) return Fail("", 0);
  avio_flush(output_->pb);
  if (output_->pb->error < 0) return Fail("", 0);
  file_->MarkWhole(file_->Size(), written_);
  return true;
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
    const bool starts_piece = codec_.piece_a_frame || (packet_->flags & AV_PKT_FLAG_KEY) != 0;
    if (starts_piece && written_ > 0 && !EndPiece()) return false;
    av_packet_rescale_ts(packet_.get(), context_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    result = av_write_frame(output_.get(), packet_.get());
    if (result < 0) return Fail("", 0);
    ++written_;
  }
}

bool VideoEncoder::Add(const IndexedImage& frame) {
  if (failed_) return false;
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

std::string VideoEncoder::CopyWithComment(const std::string& comment, const std::string& to) {
  Input input;
  AVFormatContext* in = nullptr;
  int result = avformat_open_input(&in, FileUrl(path_).c_str(), nullptr, nullptr);
  if (result < 0) return AvError(result);
  input.reset(in);
  if (in->nb_streams != 1) return "it holds no single video";
  const AVStream* from = in->streams[0];
  Output output;
  std::string error = OpenOutput(codec_.muxer, to, output);
  if (!error.empty()) return error;
  AVStream* stream = avformat_new_stream(output.get(), nullptr);
  if (stream == nullptr) return "out of memory";
  result = avcodec_parameters_copy(stream->codecpar, from->codecpar);
  if (result < 0) return AvError(result);
  stream->codecpar->codec_tag = 0;
  stream->time_base = from->time_base;
  stream->avg_frame_rate = {fps_, 1};
  av_dict_set(&output->metadata, "comment", comment.c_str(), 0);
  AVDictionary* options = nullptr;
  // The index first, so that a player can start before it has the whole file.
  if (std::strcmp(codec_.muxer, "mp4") == 0) av_dict_set(&options, "movflags", "+faststart", 0);
  result = avformat_write_header(output.get(), &options);
  av_dict_free(&options);
  if (result < 0) return AvError(result);
  Packet packet(av_packet_alloc());
  if (!packet) return "out of memory";
  // A fragmented MP4 has no edit list to hide the encoder's delay, so the
  // first frame shows at its presentation time: the copy starts it at 0.
  std::int64_t shift = AV_NOPTS_VALUE;
  while ((result = av_read_frame(in, packet.get())) >= 0) {
    if (shift == AV_NOPTS_VALUE) shift = packet->pts != AV_NOPTS_VALUE ? packet->pts : 0;
    packet->pts -= shift;
    packet->dts -= shift;
    av_packet_rescale_ts(packet.get(), from->time_base, stream->time_base);
    packet->stream_index = 0;
    packet->pos = -1;
    result = av_interleaved_write_frame(output.get(), packet.get());
    if (result < 0) return AvError(result);
  }
  if (result != AVERROR_EOF) return AvError(result);
  result = av_write_trailer(output.get());
  if (result >= 0) result = avio_closep(&output->pb);
  return result < 0 ? AvError(result) : "";
}

std::string VideoEncoder::Finish(const PictureMetadata& metadata) {
  if (!failed_ && added_ == 0) {
    file_->RemoveIfEmpty();
    return "cannot record " + path_ + ": no frame was shown";
  }
  if (!failed_ && Encode(nullptr) && EndPiece()) {
    if (av_write_trailer(output_.get()) < 0 || output_->pb->error < 0)
      Fail("", 0);
    else
      avio_flush(output_->pb);
    if (!failed_ && output_->pb->error < 0) Fail("", 0);
  }
  output_.reset();
  if (failed_) return file_->CutBack(fps_, why_);
  file_->MarkWhole(file_->Size(), written_);
  // A device or pipe keeps the frames as they came.
  if (!file_->Regular()) return "";
  const std::string comment = PictureComment(metadata);
  const std::string error = file_->ReplaceWith([&](const std::string& to) { return CopyWithComment(comment, to); });
  if (error.empty()) return "";
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f s", static_cast<double>(written_) / fps_);
  return "cannot add the replay comment to " + path_ + ": " + error + "; it holds all " + std::to_string(written_) +
         " frames (" + seconds + ")";
}

}  // namespace

bool HasVideoEncoder() { return true; }

std::unique_ptr<FrameEncoder> OpenVideoEncoder(const std::string& path, RecordingFormat format, int fps,
                                               std::string& error) {
  // FFmpeg's own messages would add lines to the one that says what failed.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
  // Made now, so that a path that cannot be written fails before the run.
  std::unique_ptr<RecordingFile> file = RecordingFile::Create(path, error);
  if (!file) return nullptr;
  RecordingFile& made = *file;
  auto encoder = std::make_unique<VideoEncoder>(std::move(file), format, fps);
  const std::string reason = encoder->Open();
  if (!reason.empty()) {
    error = "cannot record " + path + ": " + reason;
    made.RemoveIfEmpty();
    return nullptr;
  }
  return encoder;
}

}  // namespace emu
