/*
 * Records made-up indexed images as GIF files and reads them back with giflib to check sizes,
 * colours, delays, metadata and error texts. Frames from Frame go in through AddFrame, and Close
 * finishes the file and returns an error text that is empty on success. Only after that do Slurp,
 * Delays and Comment look at the result. GIF delays are whole hundredths of a second, so the
 * expected numbers depend on how the frame rate is rounded to them.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/graphics_device.h"
#include "platform/host/recorder.h"

namespace platform::host {
namespace {

// The fill value is an index into the palette and has to stay below colours to have an entry
// there. Pixels lie row after row, so the tests reach (x, y) at y * width + x.
IndexedImage Frame(int width, int height, int colours, std::uint8_t fill) {
  IndexedImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
  for (int value = 0; value < colours; ++value)
    image.palette.push_back(ShownColour(colours, static_cast<std::uint8_t>(value)));
  return image;
}

// unique_ptr does not call its deleter on a null pointer, so a file that failed to open needs no
// check here.
struct GifCloser {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using Gif = std::unique_ptr<GifFileType, GifCloser>;

// Gives null only when the file cannot be opened. When reading fails later the handle still comes
// back, with the failure already recorded, because ASSERT cannot be used in a function that
// returns a value.
Gif Slurp(const std::string& path) {
  int error = 0;
  Gif gif(DGifOpenFileName(path.c_str(), &error));
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  if (gif && DGifSlurp(gif.get()) != GIF_OK) ADD_FAILURE() << GifErrorString(gif->Error);
  return gif;
}

std::vector<int> Delays(GifFileType* gif) {
  std::vector<int> delays;
  for (int i = 0; i < gif->ImageCount; ++i) {
    // Zeroed, so a frame without a control block counts as delay 0 besides failing the check
    // below.
    GraphicsControlBlock control{};
    EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    delays.push_back(control.DelayTime);
  }
  return delays;
}

// The text of the comment extension, sub-blocks joined, wherever it stands.
std::string Comment(GifFileType* gif) {
  std::string text;
  const auto scan = [&](int count, const ExtensionBlock* blocks) {
    // A long comment is stored as one block with the comment code followed by blocks with the
    // continue code. Those codes also continue other extensions, so the flag remembers which kind
    // they belong to.
    bool in_comment = false;
    for (int i = 0; i < count; ++i) {
      if (blocks[i].Function == COMMENT_EXT_FUNC_CODE)
        in_comment = true;
      else if (blocks[i].Function != CONTINUE_EXT_FUNC_CODE)
        in_comment = false;
      if (in_comment)
        text.append(reinterpret_cast<const char*>(blocks[i].Bytes), static_cast<std::size_t>(blocks[i].ByteCount));
    }
  };
  // giflib keeps extensions with the image that follows them and those behind the last image with
  // the file itself, so both places are searched.
  for (int i = 0; i < gif->ImageCount; ++i)
    scan(gif->SavedImages[i].ExtensionBlockCount, gif->SavedImages[i].ExtensionBlocks);
  scan(gif->ExtensionBlockCount, gif->ExtensionBlocks);
  return text;
}

TEST(Recorder, FramesOfEveryModeGoOntoOne4To3ScreenWithTheirDelaysAndTheMetadata) {
  const std::string path = ::testing::TempDir() + "nebulor-record.gif";
  std::string error;
  auto recorder = OpenGifRecorder(path, 25, error);
  ASSERT_NE(recorder, nullptr) << error;
  IndexedImage vga = Frame(640, 480, 16, 0);
  vga.pixels[10 * 640 + 20] = 14;
  IndexedImage text = Frame(640, 400, 2, 0);
  // Replaces the black and white that Frame chose, so the grey found later shows that each frame's
  // own palette is used.
  text.palette = {{0, 0, 0}, {170, 170, 170}};
  text.pixels[399 * 640 + 639] = 1;
  IndexedImage cga = Frame(640, 200, 2, 0);
  std::fill_n(cga.pixels.begin() + 100 * 640, 640, std::uint8_t{1});
  recorder->AddFrame(vga);
  recorder->AddFrame(text);
  recorder->AddFrame(cga);
  const std::string keys(400, 'k');  // longer than one GIF sub-block
  EXPECT_EQ(recorder->Close({"--video=headless --adapter=vga", keys}), "");

  const Gif gif = Slurp(path);
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(gif->SWidth, 640);
  EXPECT_EQ(gif->SHeight, 480);
  ASSERT_EQ(gif->ImageCount, 3);
  // At 25 frames a second each frame lasts 100 / 25 = 4 hundredths.
  EXPECT_EQ(Delays(gif.get()), (std::vector<int>{4, 4, 4}));
  EXPECT_EQ(Comment(gif.get()),
            "Software: nebulor 1.1\nnebulor-options: --video=headless --adapter=vga\nnebulor-keys: " + keys);
  bool loops = false;
  for (int i = 0; i < gif->SavedImages[0].ExtensionBlockCount; ++i) {
    const ExtensionBlock& block = gif->SavedImages[0].ExtensionBlocks[i];
    loops = loops ||
            (block.ByteCount == 11 && std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0");
  }
  EXPECT_TRUE(loops);

  const auto pixel = [&](int image, int x, int y) {
    const SavedImage& saved = gif->SavedImages[image];
    EXPECT_EQ(saved.ImageDesc.Width, 640);
    EXPECT_EQ(saved.ImageDesc.Height, 480);
    // A frame's own colour map takes precedence over the file's. Comparing colours instead of
    // raster values leaves the recorder free to number them as it likes.
    const ColorMapObject* map = saved.ImageDesc.ColorMap != nullptr ? saved.ImageDesc.ColorMap : gif->SColorMap;
    const GifColorType c = map->Colors[saved.RasterBits[y * 640 + x]];
    return Rgb{c.Red, c.Green, c.Blue};
  };
  EXPECT_EQ(pixel(0, 20, 10), (Rgb{255, 255, 85}));
  EXPECT_EQ(pixel(0, 21, 10), (Rgb{0, 0, 0}));
  // The text screen's last line is the bottom row (lines are 1.2 rows, so
  // one or two each); the 640x200 line 100 covers rows 240 to 242 (2.4 each).
  EXPECT_EQ(pixel(1, 639, 479), (Rgb{170, 170, 170}));
  EXPECT_EQ(pixel(1, 639, 478), (Rgb{0, 0, 0}));
  for (const int y : {240, 241, 242}) EXPECT_EQ(pixel(2, 5, y), (Rgb{255, 255, 255})) << y;
  for (const int y : {239, 243}) EXPECT_EQ(pixel(2, 5, y), (Rgb{0, 0, 0})) << y;
}

TEST(Recorder, TimeAddsUpWhateverTheRateAndNoFrameIsShownUnder2Centiseconds) {
  const std::string path = ::testing::TempDir() + "nebulor-rate.gif";
  std::string error;
  auto recorder = OpenGifRecorder(path, 60, error);
  ASSERT_NE(recorder, nullptr) << error;
  // At 60 frames a second frame n starts at n * 100 / 60, rounded to the nearest hundredth: 1.67
  // becomes 2 and 3.33 becomes 3.
  for (std::uint8_t value = 0; value < 6; ++value) recorder->AddFrame(Frame(640, 480, 16, value));
  // Frames that repeat the one before only lengthen it.
  for (int i = 0; i < 3; ++i) recorder->AddFrame(Frame(640, 480, 16, 9));
  ASSERT_EQ(recorder->Close({"o", "k"}), "");

  const Gif gif = Slurp(path);
  ASSERT_NE(gif, nullptr);
  // Frames start at 0, 2, 3, 5, 7, 8, 10, 12, 13 cs and the run ends at 15:
  // those that would last 1 cs make way for the next frame.
  EXPECT_EQ(Delays(gif.get()), (std::vector<int>{2, 3, 2, 3, 5}));
  std::vector<int> shown;
  for (int i = 0; i < gif->ImageCount; ++i) shown.push_back(gif->SavedImages[i].RasterBits[0]);
  // Values 1 and 4 would have lasted from 2 to 3 and from 7 to 8. Their successors start in their
  // place, so value 2 runs from 2 to 5 and value 5 from 7 to 10, and the delays still add up to
  // 15.
  EXPECT_EQ(shown, (std::vector<int>{0, 2, 3, 5, 9}));
}

TEST(Recorder, FailuresAreOneClearTextAndNothingElse) {
  std::string error;
  EXPECT_EQ(OpenGifRecorder("/nonexistent-dir/x.gif", 60, error), nullptr);
  EXPECT_EQ(error, "cannot record /nonexistent-dir/x.gif: No such file or directory");

  // On Linux this device opens normally and refuses every write for lack of space, so the error
  // can only come up after opening.
  auto full = OpenGifRecorder("/dev/full", 60, error);
  ASSERT_NE(full, nullptr) << error;
  IndexedImage noise = Frame(640, 480, 16, 0);
  // 7919 leaves 15 when divided by 16, so the values run 0, 15, 14 and so on: neighbouring pixels
  // differ and all stay within the 16 colours.
  for (std::size_t i = 0; i < noise.pixels.size(); ++i) noise.pixels[i] = static_cast<std::uint8_t>(i * 7919 % 16);
  full->AddFrame(noise);
  full->AddFrame(Frame(640, 480, 16, 1));
  EXPECT_EQ(full->Close({"o", "k"}), "cannot write /dev/full: Write failed (disk full?)");

  const std::string path = ::testing::TempDir() + "nebulor-empty.gif";
  auto empty = OpenGifRecorder(path, 60, error);
  ASSERT_NE(empty, nullptr) << error;
  EXPECT_EQ(empty->Close({"o", "k"}), "cannot record " + path + ": no frame was shown");
  // A recording without frames leaves no file behind.
  EXPECT_FALSE(std::ifstream(path).good());
}

}  // namespace
}  // namespace platform::host
