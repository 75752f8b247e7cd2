// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated display adapter's graphics side: the modes the two drivers
// offer, two pages of video memory in every mode, viewport, clipping and the
// drawing primitives. Video memory holds colour numbers, one byte a pixel; in
// the two-colour modes every non-zero colour is stored as 1 (foreground).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

struct GraphicsMode {
  std::int16_t driver;  // adapter number the mode belongs to
  std::int16_t mode;    // mode number within the driver
  int width;
  int height;
  int colours;  // 2 or 16
  std::uint16_t xasp;
  std::uint16_t yasp;
};

// The mode with these numbers, or nullptr when the drivers have none.
const GraphicsMode* FindGraphicsMode(std::int16_t driver, std::int16_t mode);

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};
// Colours 0 to 15 of the standard palette of the 16-colour modes.
extern const std::array<Rgb, 16> kStandardPalette;
// The colour a stored pixel value shows as in a mode with that many colours.
Rgb ShownColour(int colours, std::uint8_t value);

struct Viewport {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool clip = true;
};

class GraphicsDevice {
 public:
  static constexpr int kPages = 2;

  bool IsOpen() const { return mode_ != nullptr; }
  // Precondition for the accessors below: IsOpen().
  const GraphicsMode& Mode() const { return *mode_; }
  int ActivePage() const { return active_; }
  int VisualPage() const { return visual_; }
  std::span<const std::uint8_t> Page(int page) const { return pages_[page]; }

  // Opens the mode: both pages black, page 0 active and shown, viewport the
  // whole screen with clipping on, drawing colour the largest colour number.
  void Open(const GraphicsMode& mode);
  void Close();

  // The graphics library's own state, kept with the machine it runs on so
  // that every machine starts with no driver registered.
  struct Library {
    unsigned registered_drivers = 0;  // one bit per driver in the program
  };
  Library& Lib() { return library_; }

  // What the device holds besides video memory, for a host that keeps a
  // moment of the run and puts it back.
  struct Registers {
    const GraphicsMode* mode = nullptr;
    int active = 0;
    int visual = 0;
    Viewport view{};
    std::uint8_t colour = 0;
    Library library{};
  };
  Registers SavedRegisters() const;
  // Sizes both pages for the mode; their contents are the caller's to write.
  void RestoreRegisters(const Registers& registers);
  // A page's video memory, written directly. Precondition: IsOpen().
  std::span<std::uint8_t> VideoMemory(int page) { return pages_[page]; }
  // How many drawing operations the device has taken: a host tells a new
  // picture from the same one shown again by a change of it.
  std::uint64_t Drawings() const { return drawings_; }

  void SetActivePage(int page);
  void SetVisualPage(int page);
  // A viewport not wholly on the screen, or with its corners swapped, is
  // refused and the current one kept.
  void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
  void ClearViewPort();
  void SetColour(std::uint16_t colour);
  // Coordinates below are relative to the viewport's upper-left corner; with
  // clipping on, nothing is drawn outside the viewport, and never outside the
  // screen.
  void PutPixel(int x, int y, std::uint16_t colour);
  // Each pixel (x[i], y[i]) as PutPixel would put it. Precondition: x and y
  // have the same size.
  void PutPixels(std::span<const std::int16_t> x, std::span<const std::int16_t> y, std::uint16_t colour);
  void Rectangle(int x1, int y1, int x2, int y2);
  // Outline with radius r across and r * xasp / yasp (integer) down.
  void Circle(int x, int y, int r);

 private:
  // Precondition for Plot: IsOpen(). One pixel given relative to the
  // viewport, clipped to what may be drawn on.
  void Plot(std::int64_t x, std::int64_t y, std::uint8_t value);
  // Fills the box between two corners given relative to the viewport, clipped
  // to what may be drawn on.
  void Fill(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::uint8_t value);
  // The screen box drawing may reach: the viewport with clipping on, else
  // the whole screen.
  struct Bounds {
    std::int64_t left, top, right, bottom;
  };
  Bounds Reach() const;
  std::uint8_t Stored(std::uint16_t colour) const;

  const GraphicsMode* mode_ = nullptr;
  std::array<std::vector<std::uint8_t>, kPages> pages_;
  int active_ = 0;
  int visual_ = 0;
  Viewport view_{};
  std::uint8_t colour_ = 0;
  Library library_{};
  std::uint64_t drawings_ = 0;
};

}  // namespace platform
