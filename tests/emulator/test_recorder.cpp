// SPDX-License-Identifier: GPL-3.0-or-later
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "emulator/capture/recorder.h"
#include "platform/graphics_device.h"
#include "tests/support/monitor.h"
#include "tests/support/read_back.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unprivileged.h"

namespace emu {
namespace {

using test_support::TempFolder;

// Records made-up frames to real GIF and video files and reads them back with giflib, ffprobe and
// a video decoder, comparing pictures, timing, metadata and error texts. A file test builds
// indexed pictures with Frame, passes them to a recorder from OpenRecorder, closes it, and only
// then opens the file. The queue tests put GatedEncoder behind QueueFrames, so that the test
// decides when room frees up. FrameRepeats is checked on numbers alone. The two callbacks answer
// whether a frame that finds no room may wait for it.
bool WaitForRoom() { return true; }
bool NeverWait() { return false; }

// The palette gets one entry per colour, but fill isn't checked against it. The queue tests use
// that: they pass fills up to 10 with two colours, purely as a number to recognise the frame by.
IndexedImage Frame(int width, int height, int colours, std::uint8_t fill) {
  IndexedImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
  for (int value = 0; value < colours; ++value)
    image.palette.push_back(platform::ShownColour(colours, static_cast<std::uint8_t>(value)));
  return image;
}

struct GifCloser {
  // giflib handles must go back through DGifCloseFile. unique_ptr doesn't call its deleter on
  // null, so a handle that failed to open never gets here.
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using Gif = std::unique_ptr<GifFileType, GifCloser>;

// Returns null when the file can't be opened, so callers assert on the result before using it.
// When only the decoding fails, the test is marked as failed but the handle is still returned.
Gif Slurp(const std::string& path) {
  int error = 0;
  Gif gif(DGifOpenFileName(path.c_str(), &error));
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  if (gif && DGifSlurp(gif.get()) != GIF_OK) ADD_FAILURE() << GifErrorString(gif->Error);
  return gif;
}

// One delay per image, in hundredths of a second, the unit of GIF. An image without a graphics
// control block fails the check.
std::vector<int> Delays(GifFileType* gif) {
  std::vector<int> delays;
  for (int i = 0; i < gif->ImageCount; ++i) {
    GraphicsControlBlock control{};
    EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    // Composite draws each image over the last without clearing, which is right only if images are
    // left in place.
    EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
    delays.push_back(control.DelayTime);
  }
  return delays;
}

// Every frame as a player shows it: each image drawn over what was there.
std::vector<std::vector<platform::Rgb>> Composite(GifFileType* gif) {
  std::vector<platform::Rgb> screen(static_cast<std::size_t>(gif->SWidth * gif->SHeight));
  std::vector<std::vector<platform::Rgb>> frames;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    // An image's own colour table takes precedence over the one shared by the file.
    const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const GifColorType c = map->Colors[image.RasterBits[y * d.Width + x]];
        // An image may cover just the part of the screen that changed, so its pixels are shifted
        // by its corner, while rows on the screen are SWidth apart.
        screen[static_cast<std::size_t>((d.Top + y) * gif->SWidth + d.Left + x)] = {c.Red, c.Green, c.Blue};
      }
    // Stores a copy; screen itself carries over as the ground for the next image.
    frames.push_back(screen);
  }
  return frames;
}

// The comment text of a list of extension blocks, sub-blocks joined.
std::string CommentIn(int count, const ExtensionBlock* blocks) {
  std::string text;
  // A GIF sub-block holds at most 255 bytes, so giflib hands over longer text as one comment block
  // followed by continuation blocks. Those don't say what they continue, so this flag remembers
  // it; a block of another kind clears it.
  bool in_comment = false;
  for (int i = 0; i < count; ++i) {
    if (blocks[i].Function == COMMENT_EXT_FUNC_CODE)
      in_comment = true;
    else if (blocks[i].Function != CONTINUE_EXT_FUNC_CODE)
      in_comment = false;
    if (in_comment)
      text.append(reinterpret_cast<const char*>(blocks[i].Bytes), static_cast<std::size_t>(blocks[i].ByteCount));
  }
  return text;
}

TEST(GifRecording, FramesOfEveryModeShowOnOne4To3ScreenWithTheMetadataBeforeTheFirst) {
  TempFolder folder;
  const std::string path = folder.Path("modes.gif");
  std::string error;
  // At 25 fps a frame lasts exactly 4 hundredths of a second, so none is left out and images can
  // be matched to frames by index.
  auto recorder = OpenRecorder(path, 25, error);
  ASSERT_NE(recorder, nullptr) << error;
  IndexedImage vga = Frame(640, 480, 16, 0);
  vga.pixels[10 * 640 + 20] = 14;
  IndexedImage text = Frame(640, 400, 2, 0);
  text.palette = {{0, 0, 0}, {170, 170, 170}};
  // The last pixel of the picture, which shows whether scaling reaches the bottom right corner.
  text.pixels[399 * 640 + 639] = 1;
  text.pixels[0] = 1;
  IndexedImage cursor_moved = text;  // a blinking cursor: one pixel changes
  cursor_moved.pixels[0] = 0;
  IndexedImage cga = Frame(640, 200, 2, 0);
  // Lights the whole of row 100. Scaled from 200 to 480 lines, it starts at 100 * 2.4 = 240.
  std::fill_n(cga.pixels.begin() + 100 * 640, 640, std::uint8_t{1});
  IndexedImage ega = Frame(640, 350, 16, 1);
  ega.pixels[349 * 640 + 3] = 12;
  // The order matters, as the checks below go by index: 2 is the blink, 3 repeats it unchanged,
  // and 4 is the 200-line frame.
  const std::vector<IndexedImage> frames = {vga, text, cursor_moved, cursor_moved, cga, ega, vga};
  for (const IndexedImage& frame : frames) ASSERT_TRUE(recorder->AddFrame(frame, WaitForRoom));
  const std::string keys(400, 'k');  // longer than one GIF sub-block
  ASSERT_EQ(recorder->Close({"--video=headless --adapter=vga", keys}), "");

  const Gif gif = Slurp(path);
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(gif->SWidth, 640);
  EXPECT_EQ(gif->SHeight, 480);
  ASSERT_EQ(gif->ImageCount, static_cast<int>(frames.size()));
  const std::vector<std::vector<platform::Rgb>> shown = Composite(gif.get());
  for (std::size_t i = 0; i < frames.size(); ++i)
    EXPECT_TRUE(shown[i] == test_support::OnMonitor(frames[i])) << "frame " << i;
  // The line a frame of 200 lines shows covers 2.4 rows: 240 to 242.
  EXPECT_EQ(shown[4][241 * 640 + 5], (platform::Rgb{255, 255, 255}));
  // 243 / 2.4 is 101.25, so this row already shows source row 101, which is black.
  EXPECT_EQ(shown[4][243 * 640 + 5], (platform::Rgb{0, 0, 0}));
  // Only what changed is stored, so a still screen stays small: the text
  // pixel that blinked covers two rows, and an unchanged frame is 1x1.
  const auto size = [&](int i) {
    return std::pair(gif->SavedImages[i].ImageDesc.Width, gif->SavedImages[i].ImageDesc.Height);
  };
  // Source row 0 of 400 covers 480 / 400 = 1.2 rows, hence a change in rows 0 and 1 of one column.
  EXPECT_EQ(size(2), std::pair(1, 2));
  EXPECT_EQ(size(3), std::pair(1, 1));

  const SavedImage& first = gif->SavedImages[0];
  // giflib attaches extension blocks to the image that follows them, so finding the text at image
  // 0 proves that it precedes the first frame.
  EXPECT_EQ(CommentIn(first.ExtensionBlockCount, first.ExtensionBlocks),
            "Software: nebulor 1.1\nnebulor-options: --video=headless --adapter=vga\nnebulor-keys: " + keys);
  EXPECT_EQ(gif->ExtensionBlockCount, 0) << "nothing after the last frame";
  bool loops = false;
  for (int i = 0; i < first.ExtensionBlockCount; ++i) {
    const ExtensionBlock& block = first.ExtensionBlocks[i];
    // The 11-byte application name NETSCAPE2.0 marks the extension that makes players loop the
    // animation.
    loops = loops ||
            (block.ByteCount == 11 && std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0");
  }
  EXPECT_TRUE(loops);
}

TEST(GifRecording, KeepsTheFramesItCanTimeAndTheirDelaysAddUpToTheEmulatedTime) {
  struct Case {
    int fps;
    int frames;                   // shown, each a new picture
    std::vector<int> first_kept;  // the frames kept, from the first
    int kept;
    int total_cs;
    std::vector<int> first_delays;
  };
  // Delays are whole hundredths, so at 30 fps the frame times 3.33, 6.67 and 10 round to 3, 7 and
  // 10, giving delays of 3, 4 and 3. Above 50 fps images are 2 hundredths apart, and image i is
  // the first frame at or after its time. At 60 fps that is i * 1.2 rounded up: 0, 2, 3, 4, 5, 6,
  // 8. At 144 fps it is i * 2.88 rounded up: 0, 3, 6, 9.
  const Case cases[] = {
      {25, 50, {0, 1, 2, 3, 4, 5}, 50, 200, {4, 4, 4, 4}},
      {30, 31, {0, 1, 2, 3, 4, 5}, 31, 103, {3, 4, 3, 3, 4, 3}},
      {50, 100, {0, 1, 2, 3, 4, 5}, 100, 200, {2, 2, 2, 2}},
      {60, 120, {0, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 14}, 100, 200, {2, 2, 2, 2}},
      {144, 288, {0, 3, 6, 9, 12, 15, 18, 21, 24, 26, 29}, 100, 200, {2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fps) + " fps");
    TempFolder folder;
    const std::string path = folder.Path("rate.gif");
    std::string error;
    auto recorder = OpenRecorder(path, c.fps, error);
    ASSERT_NE(recorder, nullptr) << error;
    // Frame k is told apart by its pixel (0, 0) and row 1, which hold k.
    for (int k = 0; k < c.frames; ++k) {
      IndexedImage frame = Frame(640, 480, 16, 0);
      frame.pixels[0] = static_cast<std::uint8_t>(k % 16);
      // Frame 37, for example, has 5 in its first pixel and the lit pixel in column 2 of row 1, so
      // frames 16 apart still differ.
      frame.pixels[640 + k / 16] = 15;
      ASSERT_TRUE(recorder->AddFrame(std::move(frame), WaitForRoom));
    }
    ASSERT_EQ(recorder->Close({"o", "k"}), "");
    const Gif gif = Slurp(path);
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->ImageCount, c.kept);
    const std::vector<int> delays = Delays(gif.get());
    int total = 0;
    for (const int delay : delays) total += delay;
    EXPECT_EQ(total, c.total_cs);
    EXPECT_TRUE(std::equal(c.first_delays.begin(), c.first_delays.end(), delays.begin()));
    if (c.fps > 50) {
      for (const int delay : delays) EXPECT_EQ(delay, 2);
    }
    const std::vector<std::vector<platform::Rgb>> shown = Composite(gif.get());
    // Must stop the test here, since the loop below indexes shown by the length of first_kept.
    ASSERT_GE(shown.size(), c.first_kept.size());
    for (std::size_t i = 0; i < c.first_kept.size(); ++i) {
      const int k = c.first_kept[i];
      // Only k % 16 is compared, which is enough to tell a kept frame from its neighbours.
      EXPECT_EQ(shown[i][0], platform::ShownColour(16, static_cast<std::uint8_t>(k % 16))) << "image " << i;
    }
  }
}

// The values ffprobe gives for the video stream and the container, by the
// last part of their names; new lines in values stay escaped as \\n.
std::map<std::string, std::string> Probe(const std::string& path) {
  // Counting frames makes ffprobe decode the stream instead of relying on a number in the header.
  // The path stands in single quotes, so it must not contain one.
  const std::string command =
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
      "stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames:format=duration:format_tags=comment "
      "-of flat '" +
      path + "'";
  std::map<std::string, std::string> values;
  std::FILE* pipe = popen(command.c_str(), "r");
  // With an empty map the lookups in the test yield empty strings, so the comparisons fail and
  // report what was expected.
  if (pipe == nullptr) return values;
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  pclose(pipe);
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = line.substr(0, equals);
    // Keys are dotted paths that end in the entry's name. Without a dot, find_last_of gives npos,
    // and npos + 1 wraps to 0, which keeps the whole key.
    key = key.substr(key.find_last_of('.') + 1);
    // The tag's name may come back in upper case, depending on the container; the test looks up
    // one spelling.
    if (key == "COMMENT") key = "comment";
    std::string value = line.substr(equals + 1);
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    values[key] = value;
  }
  return values;
}

TEST(VideoRecording, EachFormatHoldsEveryFrameAtTheEmulatedRateWithTheReplayComment) {
  struct Case {
    const char* name;
    int fps;
    int frames;
    const char* codec;
    const char* pixel_format;
    int width;
  };
  // The expected height follows from the width at 4:3: 1280 gives 960 and 640 gives 480.
  const Case cases[] = {
      {"a.mp4", 25, 30, "h264", "yuv420p", 1280},
      {"b.webm", 60, 45, "vp9", "yuv420p", 1280},
      {"c.mkv", 144, 20, "ffv1", "bgr0", 640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder.Path(c.name);
    std::string error;
    auto recorder = OpenRecorder(path, c.fps, error);
    ASSERT_NE(recorder, nullptr) << error;
    for (int k = 0; k < c.frames; ++k) {
      IndexedImage frame = Frame(640, 350, 16, 0);
      // k * 641 is k * 640 + k, so the lit pixel moves down the diagonal and no two frames are
      // alike.
      frame.pixels[static_cast<std::size_t>(k) * 641] = 14;
      ASSERT_TRUE(recorder->AddFrame(std::move(frame), WaitForRoom));
    }
    ASSERT_EQ(recorder->Close({"--video=headless --fps=" + std::to_string(c.fps), "<Enter*9><wait 3>"}), "");
    std::map<std::string, std::string> probe = Probe(path);
    EXPECT_EQ(probe["codec_name"], c.codec);
    EXPECT_EQ(probe["pix_fmt"], c.pixel_format);
    EXPECT_EQ(probe["width"], std::to_string(c.width));
    EXPECT_EQ(probe["height"], std::to_string(c.width * 3 / 4));
    EXPECT_EQ(probe["r_frame_rate"], std::to_string(c.fps) + "/1");
    EXPECT_EQ(probe["nb_read_frames"], std::to_string(c.frames));
    // Containers keep times in their own units: within half a frame.
    EXPECT_NEAR(std::stod(probe["duration"].empty() ? "0" : probe["duration"]), double(c.frames) / c.fps, 0.5 / c.fps);
    EXPECT_EQ(probe["comment"], "Software: nebulor 1.1\\nnebulor-options: --video=headless --fps=" +
                                    std::to_string(c.fps) + "\\nnebulor-keys: <Enter*9><wait 3>");
  }
}

TEST(VideoRecording, LosslessFramesDecodeToExactlyTheScaledPicturesAndALoneStarKeepsItsColourInH264) {
  TempFolder folder;
  std::vector<IndexedImage> frames = {Frame(640, 200, 2, 0), Frame(640, 350, 16, 1), Frame(640, 480, 16, 0),
                                      Frame(640, 400, 2, 0)};
  frames[0].pixels[99 * 640 + 300] = 1;
  // Frame filled this picture with colour 1. It is cleared to leave the star alone on colour 0,
  // the hardest case for a codec that stores colour more coarsely than brightness.
  frames[1].pixels.assign(frames[1].pixels.size(), 0);
  frames[1].pixels[200 * 640 + 13] = 14;
  frames[2].pixels[479 * 640 + 639] = 9;
  frames[3].palette = {{0, 0, 0}, {170, 170, 170}};
  frames[3].pixels[5 * 640 + 5] = 1;
  for (const char* name : {"exact.mkv", "lone-star.mp4"}) {
    std::string error;
    auto recorder = OpenRecorder(folder.Path(name), 60, error);
    ASSERT_NE(recorder, nullptr) << error;
    for (const IndexedImage& frame : frames) ASSERT_TRUE(recorder->AddFrame(frame, WaitForRoom));
    ASSERT_EQ(recorder->Close({"o", "k"}), "");
  }
  // The lossless file is compared pixel for pixel, so a rounding error of one level in one pixel
  // fails it.
  const std::vector<std::vector<platform::Rgb>> exact = test_support::DecodeVideo(folder.Path("exact.mkv"), 640, 480);
  ASSERT_EQ(exact.size(), frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i)
    EXPECT_TRUE(exact[i] == test_support::OnMonitor(frames[i])) << "frame " << i;

  // The yellow star of the EGA frame at (13, 200) is 640x480 row 275, which
  // the 1280x960 video doubles. It stays well within half the step between
  // two levels of the 16 colours (85).
  const std::vector<std::vector<platform::Rgb>> video =
      test_support::DecodeVideo(folder.Path("lone-star.mp4"), 1280, 960);
  ASSERT_EQ(video.size(), frames.size());
  // Pixel (13, 275) doubled covers columns 26 and 27 of rows 550 and 551. With 4:2:0 video one
  // colour sample serves a 2x2 block, and these four pixels fill exactly one, so the star shares
  // its colour with no neighbour.
  for (const int y : {550, 551})
    for (const int x : {26, 27}) {
      const platform::Rgb c = video[1][static_cast<std::size_t>(y * 1280 + x)];
      EXPECT_NEAR(c.r, 255, 20) << x << "," << y;
      EXPECT_NEAR(c.g, 255, 20) << x << "," << y;
      EXPECT_NEAR(c.b, 85, 20) << x << "," << y;
    }
}

TEST(Recording, FailuresAreOneClearTextAndLeaveNoEmptyFile) {
  for (const char* extension : {".gif", ".mp4", ".webm", ".mkv"}) {
    SCOPED_TRACE(extension);
    TempFolder folder;
    std::string error;
    // The folder named missing is never created, so opening the file fails whoever runs the test.
    const std::string missing = folder.Path("missing/x") + extension;
    EXPECT_EQ(OpenRecorder(missing, 60, error), nullptr);
    EXPECT_EQ(error, "cannot record " + missing + ": No such file or directory");

    const std::string locked = folder.Path("locked");
    // Mode 0555 lets others enter and list the folder but not create files in it.
    ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
    // Without this a user other than the owner could be stopped at the temporary folder itself,
    // before reaching the locked one.
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    const std::string unwritable = locked + "/x" + extension;
    // Root is not held back by permission bits, so the attempt has to be made without privileges.
    // The lambda returns the error text, or "opened" if no error came.
    EXPECT_EQ(test_support::RunUnprivileged([&] {
                std::string reason;
                return OpenRecorder(unwritable, 60, reason) == nullptr ? reason : "opened";
              }),
              "cannot record " + unwritable + ": Permission denied");

    // A device that takes no byte, under a name with the format's extension.
    const std::string full_path = folder.Path("full") + extension;
    // Opening /dev/full succeeds and writing to it fails with "No space left on device", so the
    // error can only appear after OpenRecorder has returned.
    ASSERT_EQ(symlink("/dev/full", full_path.c_str()), 0);
    auto full = OpenRecorder(full_path, 60, error);
    ASSERT_NE(full, nullptr) << error;
    IndexedImage noise = Frame(640, 480, 16, 0);
    // 7919 % 16 is 15, so the values count down as 0, 15, 14 and so on, and no pixel equals the
    // one beside it.
    for (std::size_t i = 0; i < noise.pixels.size(); ++i) noise.pixels[i] = static_cast<std::uint8_t>(i * 7919 % 16);
    // The results are ignored on purpose: the failure may surface at either frame or only at the
    // end, and what counts is the text Close gives.
    full->AddFrame(noise, WaitForRoom);
    full->AddFrame(Frame(640, 480, 16, 1), WaitForRoom);
    EXPECT_EQ(full->Close({"o", "k"}), "cannot write " + full_path + ": No space left on device");

    const std::string empty_path = folder.Path("empty") + extension;
    auto empty = OpenRecorder(empty_path, 60, error);
    ASSERT_NE(empty, nullptr) << error;
    EXPECT_EQ(empty->Close({"o", "k"}), "cannot record " + empty_path + ": no frame was shown");
    // Opening for reading must fail, which shows that nothing was left under this name.
    EXPECT_FALSE(std::ifstream(empty_path).good());
  }
  std::string error;
  EXPECT_EQ(OpenRecorder("shot.png", 60, error), nullptr);
  EXPECT_EQ(error, "cannot record shot.png: the file name must end in .gif, .mp4, .webm or .mkv");
}

// An encoder that takes frames only when let, to stand for a slow one; it
// keeps the first pixel of each frame it takes.
class GatedEncoder final : public FrameEncoder {
 public:
  bool Add(const IndexedImage& frame) override {
    std::unique_lock lock(mutex_);
    // The predicate covers a gate opened before this call as well as spurious wake-ups.
    open_.wait(lock, [&] { return let_through_; });
    taken_.push_back(frame.pixels[0]);
    // The pause runs without the lock, so that Taken and LetThrough needn't wait for it.
    lock.unlock();
    std::this_thread::sleep_for(pause_);
    return true;
  }
  std::string Finish(const PictureMetadata&) override { return ""; }
  // From now on every frame is taken, after a pause.
  void LetThrough(std::chrono::microseconds pause = {}) {
    std::lock_guard lock(mutex_);
    let_through_ = true;
    pause_ = pause;
    open_.notify_all();
  }
  // Returns a copy made under the lock, as the encoder may still be adding to the list.
  std::vector<std::uint8_t> Taken() {
    std::lock_guard lock(mutex_);
    return taken_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable open_;
  // The gate starts shut: Add blocks until LetThrough is called, and nothing shuts it again.
  bool let_through_ = false;
  std::chrono::microseconds pause_{};
  std::vector<std::uint8_t> taken_;
};

TEST(Recording, AFullQueueDropsFramesOfARunThatMayNotWaitAndRepeatsTheOneBefore) {
  // Room for three frames of 8x6 in two colours.
  constexpr std::size_t kFrameBytes = 8 * 6 + 2 * sizeof(platform::Rgb);
  auto encoder = std::make_unique<GatedEncoder>();
  // The queue takes ownership of the encoder, so this reference is good only while the queue
  // lives.
  GatedEncoder& gate = *encoder;
  auto paced = QueueFrames(std::move(encoder), 3 * kFrameBytes);
  std::vector<std::uint8_t> refused;
  for (std::uint8_t k = 0; k < 10; ++k)
    if (!paced->AddFrame(Frame(8, 6, 2, k), NeverWait)) refused.push_back(k);
  // Three of the ten frames fit and seven don't. The count is the same whether or not the encoder
  // has already picked up frame 0, so a frame in its hands must still count against the room.
  EXPECT_EQ(paced->DroppedFrames(), 7);
  // Has to come before the next frame, which may wait: with the gate shut no room would ever free
  // up.
  gate.LetThrough();
  // AddFrame returns true for a dropped frame too; a drop is not a failure of the recording.
  EXPECT_EQ(refused, std::vector<std::uint8_t>{});
  // The recording went on, its last frame too.
  ASSERT_TRUE(paced->AddFrame(Frame(8, 6, 2, 10), WaitForRoom));
  EXPECT_EQ(paced->Close({"o", "k"}), "");
  // Frames 3 to 9 were dropped and frame 2 stands in for them, so 2 appears 1 + 7 = 8 times before
  // 10.
  EXPECT_EQ(gate.Taken(), (std::vector<std::uint8_t>{0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 10}))
      << "every frame offered has its place in the video";

  // A frame that may wait until its time is up gets its place when the
  // encoder frees one meanwhile.
  auto catching_up = std::make_unique<GatedEncoder>();
  GatedEncoder& catching_up_gate = *catching_up;
  auto in_time = QueueFrames(std::move(catching_up), 3 * kFrameBytes);
  int asked = 0;
  // Called when a frame finds no room. The first call opens the gate, and returning true lets the
  // frame wait for the place that then frees up.
  const auto until_full = [&] {
    if (++asked == 1) catching_up_gate.LetThrough();
    return true;
  };
  int added = 0;
  // The gate is shut until the queue first asks, so the loop ends with the frame that found it
  // full, the fourth. The upper limit ends the test if the queue never fills.
  while (asked == 0 && added < 100000) {
    ASSERT_TRUE(in_time->AddFrame(Frame(8, 6, 2, static_cast<std::uint8_t>(added)), until_full));
    ++added;
  }
  EXPECT_GE(asked, 1) << "the queue was full";
  EXPECT_EQ(in_time->Close({"o", "k"}), "");
  EXPECT_EQ(in_time->DroppedFrames(), 0);
  const std::vector<std::uint8_t> taken = catching_up_gate.Taken();
  ASSERT_EQ(taken.size(), static_cast<std::size_t>(added));
  for (int k = 0; k < added; ++k) EXPECT_EQ(taken[static_cast<std::size_t>(k)], k);

  // An unpaced run offers frames far faster than an encoder that pauses
  // over each one takes them: none is dropped, at the default room too.
  auto slow = std::make_unique<GatedEncoder>();
  GatedEncoder& slow_gate = *slow;
  // The gate is opened before the queue exists, so the encoder is slow here but never blocked.
  slow_gate.LetThrough(std::chrono::microseconds(200));
  auto unpaced = QueueFrames(std::move(slow));
  // k wraps at 256 in the cast, so frames 0 and 256 look alike; only the number of frames is
  // checked below.
  for (int k = 0; k < 400; ++k)
    ASSERT_TRUE(unpaced->AddFrame(Frame(640, 480, 16, static_cast<std::uint8_t>(k)), WaitForRoom));
  EXPECT_EQ(unpaced->Close({"o", "k"}), "");
  EXPECT_EQ(unpaced->DroppedFrames(), 0);
  EXPECT_EQ(slow_gate.Taken().size(), 400u);
}

}  // namespace
}  // namespace emu

namespace emu {
namespace {

TEST(FrameRepeats, ARateChangeRepeatsOrDropsFramesEvenlyAndKeepsTheEmulatedClock) {
  struct Case {
    int video_fps;
    std::vector<int> shown_fps;  // the rate of each frame shown
    std::vector<int> copies;
  };
  // Within a run at one rate, the copies after n frames add up to n * video_fps / shown_fps,
  // rounded up. For 45 fps shown in 60 fps video that is 1.33, 2.67 and 4, so 2, 3 and 4 in all,
  // or copies of 2, 1 and 1. At 120 fps the sums are 0.5 and 1, so the second frame gets no copy.
  const Case cases[] = {
      {60, {60, 60, 60}, {1, 1, 1}},
      {60, {30, 30, 30}, {2, 2, 2}},
      {60, {120, 120, 120, 120}, {1, 0, 1, 0}},
      {60, {45, 45, 45, 45, 45, 45}, {2, 1, 1, 2, 1, 1}},
      {60, {75, 75, 75, 75, 75, 75}, {1, 1, 1, 1, 0, 1}},
      {60, {240, 240, 240, 240, 240}, {1, 0, 0, 0, 1}},
      // Each change starts the count again from the frame it shows.
      {60, {60, 30, 30, 120, 120, 120}, {1, 2, 2, 1, 0, 1}},
      {25, {60, 60, 60, 60, 60}, {1, 0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    FrameRepeats repeats(c.video_fps);
    std::vector<int> copies;
    // Next carries its count from one call to the next, so each case needs its own FrameRepeats
    // and the rates in order.
    for (const int fps : c.shown_fps) copies.push_back(repeats.Next(fps));
    EXPECT_EQ(copies, c.copies) << c.video_fps << " fps video, first shown at " << c.shown_fps[0];
  }
  // Over a long run the video lasts what the run lasted, within a frame.
  FrameRepeats repeats(60);
  long total = 0;
  // 144 * 60 frames are one minute at 144 fps, each worth 60 / 144 of a video frame. An error
  // rounded anew at each frame would pile up over 8640 calls.
  for (int k = 0; k < 144 * 60; ++k) total += repeats.Next(144);
  EXPECT_EQ(total, 60 * 60);
}

}  // namespace
}  // namespace emu
