// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>

#include "emulator/capture/png_file.h"
#include "emulator/capture/text_dump.h"
#include "platform/graphics_device.h"
#include "platform/text_screen.h"
#include "tests/support/child_process.h"
#include "tests/support/read_back.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unprivileged.h"

namespace emu {
namespace {

using test_support::TempFolder;

// Writes pictures and text dumps to disk and checks both the files and the error text, which is
// empty on success. Picture makes an indexed image with a matching palette, which one test writes
// and reads back to compare pixels, shape and embedded texts. The others make writing fail, either
// at the path or part way through, and expect the same form of message from the PNG and the text
// writer.
IndexedImage Picture(int width, int height, int colours) {
  IndexedImage image;
  image.width = width;
  image.height = height;
  // Because 7 shares no factor with 2 or 16, the pattern reaches every palette entry: with 16
  // colours it runs 0, 7, 14, 5 and so on.
  for (int i = 0; i < width * height; ++i) image.pixels.push_back(static_cast<std::uint8_t>(i * 7 % colours));
  for (int value = 0; value < colours; ++value)
    image.palette.push_back(platform::ShownColour(colours, static_cast<std::uint8_t>(value)));
  return image;
}

TEST(Png, KeepsTheExactPixelsAndCarriesThePixelShapeOfA4To3Monitor) {
  struct Case {
    int width, height, colours;
    // The ratio follows from stretching the picture over a 4:3 screen: width to height of a pixel
    // is 4 * height to 3 * width. For 640x200 that is 800:1920, or 5:12, hence 12 per unit across
    // and 5 down.
    std::uint32_t per_unit_x, per_unit_y;  // a pixel is per_unit_y : per_unit_x wide to high
  };
  const Case cases[] = {
      {640, 200, 2, 12, 5},    // CGA: 5:12
      {640, 350, 16, 48, 35},  // EGA: 35:48
      {640, 480, 16, 1, 1},    // VGA: square
      {640, 400, 2, 6, 5},     // the text screen in 8x16 glyphs: 5:6
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    TempFolder folder;
    const std::string path = folder.Path("shot.png");
    const IndexedImage image = Picture(c.width, c.height, c.colours);
    ASSERT_EQ(WritePng(image, path, {"--video=headless --adapter=ega", "<Enter*9>"}), "");
    test_support::IndexedPng back;
    ASSERT_TRUE(test_support::ReadIndexedPng(path, back));
    EXPECT_EQ(back.width, c.width);
    EXPECT_EQ(back.height, c.height);
    EXPECT_EQ(back.palette.size(), static_cast<std::size_t>(c.colours));
    EXPECT_TRUE(back.pixels == image.pixels);
    // With an unknown unit the two densities state only a ratio, not a physical size.
    EXPECT_EQ(back.unit, PNG_RESOLUTION_UNKNOWN);
    EXPECT_EQ(back.per_unit_x, c.per_unit_x);
    EXPECT_EQ(back.per_unit_y, c.per_unit_y);
    EXPECT_EQ(back.texts["Software"], "nebulor 1.1");
    EXPECT_EQ(back.texts["nebulor-options"], "--video=headless --adapter=ega");
    EXPECT_EQ(back.texts["nebulor-keys"], "<Enter*9>");
  }
}

TEST(Png, AndTextFilesThatCannotBeWrittenGiveOneClearText) {
  TempFolder folder;
  const std::string locked = folder.Path("locked");
  ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
  // The unprivileged process must be able to pass through this folder, or the missing path would
  // report "Permission denied" too.
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
  const IndexedImage image = Picture(640, 480, 16);
  platform::TextScreen text;
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {"/dev/full", "No space left on device"},
      {folder.Path("missing/shot"), "No such file or directory"},
      {locked + "/shot", "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    for (const char* extension : {".png", ".txt"}) {
      // The device must be opened under its exact name. It opens normally and fails only when
      // written to, which tests the error path after a successful open.
      const std::string path = c.path == "/dev/full" ? c.path : c.path + extension;
      const std::string error = test_support::RunUnprivileged([&] {
        return std::string(extension) == ".png" ? WritePng(image, path, {"o", "k"}) : WriteTextFile(text, path);
      });
      EXPECT_EQ(error, "cannot write " + path + ": " + c.reason);
    }
  }
}

// Writes a picture in a process that may not make a file over 16 bytes: the
// write stops part way, as on a full disk.
std::string WriteCut(const std::string& path, const char* extension) {
  // The size limit and the ignored signal apply to a whole process, so they are set in a child and
  // do not touch later tests.
  return test_support::RunInChild([&] {
    const rlimit limit{16, 16};
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Once it is
    // ignored, the write fails with "File too large" instead.
    std::signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
    platform::TextScreen text;
    return std::string(extension) == ".png" ? WritePng(Picture(640, 480, 16), path, {"o", "k"})
                                            : WriteTextFile(text, path);
  });
}

TEST(Png, AndTextFilesCutShortLeaveTheFileBeforeThemOrNone) {
  for (const char* extension : {".png", ".txt"}) {
    SCOPED_TRACE(extension);
    TempFolder folder;
    const std::string kept = folder.Path(std::string("kept") + extension);
    const std::string fresh = folder.Path(std::string("fresh") + extension);
    std::ofstream(kept) << "before";
    EXPECT_EQ(WriteCut(kept, extension), "cannot write " + kept + ": File too large");
    EXPECT_EQ(WriteCut(fresh, extension), "cannot write " + fresh + ": File too large");
    EXPECT_EQ(test_support::ReadWholeFile(kept), "before");
    // The listing shows that neither the failed new file nor any temporary one stays behind.
    EXPECT_EQ(test_support::NamesIn(folder.path()), std::vector<std::string>{std::string("kept") + extension});
  }
}

}  // namespace
}  // namespace emu
