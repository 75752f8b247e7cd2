// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "backends/window/frame_hold.h"
#include "backends/window/scaled_frame.h"

namespace emu {
namespace {

using Write = FrameHold::Write;

constexpr int kFrameW = 8, kFrameH = 6;

// A star field of 8x6 pixels in four colours; seeds give different fields.
IndexedImage Stars(unsigned seed,
                   std::vector<platform::Rgb> palette = {{0, 0, 0}, {255, 255, 255}, {0, 0, 170}, {170, 0, 0}}) {
  IndexedImage image{kFrameW, kFrameH, std::vector<std::uint8_t>(kFrameW * kFrameH, 0), std::move(palette)};
  for (std::size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = static_cast<std::uint8_t>((i * 7 + seed * 13 + (i * seed) / 5) % 4);
  return image;
}

// The window's pixels as the surface painter writes them, by what the hold
// decides: whole-scaled, or only what changed, with the cursor filled over.
class Window {
 public:
  Window(FrameHold& hold, int w, int h) : hold_(hold) { Resize(w, h); }

  void Present(const IndexedImage& picture, std::optional<PixelRect> cursor = std::nullopt) {
    hold_.NewScreen() = picture;
    hold_.Accept(cursor);
  }

  // SDL made the pixels anew at this size: they hold anything.
  void Resize(int w, int h) {
    w_ = w;
    h_ = h;
    pitch_ = w * 4 + 8;
    pixels_.assign(static_cast<std::size_t>(pitch_) * h, kAnything);
    hold_.Lost();
  }
  // Exposed: the same pixels, holding anything.
  void Expose() {
    std::fill(pixels_.begin(), pixels_.end(), kAnything);
    hold_.Lost();
  }

  // Draws the frame, and checks that the pixels then show it and its cursor
  // as a whole drawing would have.
  void Draw(Write expected, bool in_place = true) {
    const IndexedImage& frame = hold_.frame();
    const int scale = WholeScale({0, 0, w_, h_}, frame.width, frame.height);
    const SurfaceLayout layout{pixels_.data(), w_, h_, pitch_, 0, 0, scale};
    const Write write = hold_.StartWriting(layout);
    EXPECT_EQ(write, expected);
    if (scale == 0 || !in_place) {
      // Stretched by SDL, which the hold must not take for a whole drawing.
      std::fill(pixels_.begin(), pixels_.end(), kStretched);
    } else {
      if (write == Write::kChanges)
        WriteScaledChanges(hold_.previous(), frame, PaletteColours(frame), scale, pixels_.data(), pitch_);
      else
        WriteScaled(frame, PaletteColours(frame), scale, pixels_.data(), pitch_);
      hold_.Wrote(layout);
      FillCursor(pixels_, scale);
      std::vector<std::uint8_t> whole = pixels_;
      WriteScaled(frame, PaletteColours(frame), scale, whole.data(), pitch_);
      FillCursor(whole, scale);
      EXPECT_EQ(pixels_, whole) << "the window does not show the frame";
    }
    hold_.Drew();
  }
  // Where the pixels cannot be written in place (locked out, or in another
  // format), SDL stretches the frame into them.
  void DrawStretched(Write expected) { Draw(expected, false); }

 private:
  static constexpr std::uint8_t kAnything = 0xA5;
  static constexpr std::uint8_t kStretched = 0x5A;

  void FillCursor(std::vector<std::uint8_t>& pixels, int scale) const {
    if (!hold_.cursor()) return;
    const PixelRect& c = *hold_.cursor();
    for (int y = c.y * scale; y < (c.y + c.h) * scale; ++y)
      std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * pitch_ + c.x * scale * 4, c.w * scale * 4, 0xFF);
  }

  FrameHold& hold_;
  int w_ = 0, h_ = 0, pitch_ = 0;
  std::vector<std::uint8_t> pixels_;
};

// Whatever comes between two drawings, the window shows the frame after the
// second, and writes only what changed wherever the pixels allow it.
TEST(FrameHold, TheWindowShowsTheFrameWritingOnlyTheChangesWhereItMay) {
  const IndexedImage a = Stars(1), b = Stars(2), c = Stars(3);
  IndexedImage b_again_but_one = b;
  b_again_but_one.pixels[0] = static_cast<std::uint8_t>((b.pixels[0] + 1) % 4);
  const PixelRect cursor{2, 4, 1, 1}, cursor_moved{5, 4, 1, 1};
  const struct {
    const char* name;
    std::function<void(Window&)> run;
  } cases[] = {
      {"a run of frames",
       [&](Window& w) {
         w.Present(a), w.Draw(Write::kWhole);
         w.Present(b), w.Draw(Write::kChanges);
         w.Present(c), w.Draw(Write::kChanges);
         w.Present(a), w.Draw(Write::kChanges);
       }},
      {"the same screen again keeps what the pixels hold",
       [&](Window& w) {
         w.Present(a), w.Draw(Write::kWhole);
         w.Present(a), w.Present(b), w.Draw(Write::kChanges);
       }},
      {"exposed between frames",
       [&](Window& w) {
         w.Present(a), w.Draw(Write::kWhole);
         w.Present(b), w.Expose(), w.Draw(Write::kWhole);
         w.Present(c), w.Draw(Write::kChanges);
       }},
      {"exposed while the frame stays",
       [&](Window& w) {
         w.Present(a), w.Draw(Write::kWhole);
         w.Expose(), w.Draw(Write::kWhole);
       }},
      {"resized between frames",
       [&](Window& w) {
         w.Present(a), w.Draw(Write::kWhole);
         w.Present(b), w.Resize(24, 18), w.Draw(Write::kWhole);
         w.Present(c), w.Draw(Write::kChanges);
       }},
      {"resized to where the frame is stretched, and back",
       [&](Window& w) {
         w.Present(a), w.Draw(Write::kWhole);
         w.Resize(20, 15), w.Draw(Write::kWhole);
         w.Present(b), w.Resize(16, 12), w.Draw(Write::kWhole);
       }},
      {"a drawing that could not write in place, and one again",
       [&](Window& w) {
         w.Present(a), w.Draw(Write::kWhole);
         w.Present(b), w.DrawStretched(Write::kChanges);
         w.Draw(Write::kWhole);
       }},
      {"two frames between drawings",
       [&](Window& w) {
         w.Present(a), w.Draw(Write::kWhole);
         w.Present(b), w.Present(c), w.Draw(Write::kWhole);
       }},
      {"a screen presented twice before it is drawn",
       [&](Window& w) {
         w.Present(a), w.Draw(Write::kWhole);
         w.Present(b), w.Present(b), w.Draw(Write::kWhole);
       }},
      {"the palette changes alone",
       [&](Window& w) {
         w.Present(a), w.Draw(Write::kWhole);
         w.Present(Stars(1, {{0, 0, 0}, {85, 255, 85}, {255, 85, 85}, {170, 170, 170}})), w.Draw(Write::kWhole);
       }},
      {"a cursor over the frame, moved, then gone",
       [&](Window& w) {
         w.Present(a), w.Draw(Write::kWhole);
         w.Present(b, cursor), w.Draw(Write::kWhole);
         w.Present(b, cursor_moved), w.Draw(Write::kWhole);
         w.Present(b_again_but_one), w.Draw(Write::kWhole);
         w.Present(c), w.Draw(Write::kChanges);
       }},
  };
  for (const auto& scenario : cases) {
    SCOPED_TRACE(scenario.name);
    FrameHold hold;
    Window window(hold, 16, 12);
    scenario.run(window);
  }
}

TEST(FrameHold, ANewFrameOrLostPixelsMakeTheWindowDueForADrawing) {
  FrameHold hold;
  EXPECT_FALSE(hold.Drawn());
  hold.NewScreen() = Stars(1);
  EXPECT_TRUE(hold.Accept(std::nullopt));
  const std::uint64_t first = hold.serial();
  EXPECT_FALSE(hold.Drawn());
  hold.Drew();

  // Unchanged, a screen costs nothing: no drawing, no new upload.
  hold.NewScreen() = Stars(1);
  EXPECT_FALSE(hold.Accept(std::nullopt));
  EXPECT_TRUE(hold.Drawn());
  EXPECT_EQ(hold.serial(), first);

  // The cursor moving on a still screen is a new frame.
  hold.NewScreen() = Stars(1);
  EXPECT_TRUE(hold.Accept(PixelRect{1, 2, 1, 1}));
  EXPECT_FALSE(hold.Drawn());
  EXPECT_NE(hold.serial(), first);
  hold.Drew();

  hold.Lost();
  EXPECT_FALSE(hold.Drawn());
}

TEST(FrameHold, ScreensMissedUnseenAreAskedForOnceTheWindowIsSeen) {
  FrameHold hold;
  EXPECT_FALSE(hold.AskAgain(false));
  hold.Missed();
  hold.Missed();
  EXPECT_FALSE(hold.AskAgain(true));
  EXPECT_TRUE(hold.AskAgain(false));
  EXPECT_FALSE(hold.AskAgain(false));
}

}  // namespace
}  // namespace emu
