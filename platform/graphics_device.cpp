// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics_device.h"

#include <algorithm>
#include <cassert>

namespace platform {

namespace {

constexpr std::uint16_t kYasp = 10000;

// Every mode the two drivers in the program offer.
constexpr std::array<GraphicsMode, 5> kModes{{
    {1, 4, 640, 200, 2, 4167, kYasp},    // CGA
    {2, 5, 640, 480, 2, 10000, kYasp},   // MCGA
    {3, 1, 640, 350, 16, 7750, kYasp},   // EGA
    {4, 0, 640, 200, 16, 4500, kYasp},   // EGA with 64 KB
    {9, 2, 640, 480, 16, 10000, kYasp},  // VGA
}};

constexpr Rgb kWhite{255, 255, 255};

}  // namespace

const GraphicsMode* FindGraphicsMode(std::int16_t driver, std::int16_t mode) {
  for (const GraphicsMode& m : kModes)
    if (m.driver == driver && m.mode == mode) return &m;
  return nullptr;
}

const std::array<Rgb, 16> kStandardPalette{{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

Rgb ShownColour(int colours, std::uint8_t value) {
  if (colours == 2) return value == 0 ? kStandardPalette[0] : kWhite;
  return kStandardPalette[value & 0x0F];
}

void GraphicsDevice::Open(const GraphicsMode& mode) {
  mode_ = &mode;
  // assign keeps the memory of an earlier mode when it is large enough.
  for (auto& page : pages_) page.assign(static_cast<std::size_t>(mode.width) * mode.height, 0);
  active_ = 0;
  visual_ = 0;
  view_ = Viewport{0, 0, mode.width - 1, mode.height - 1, true};
  colour_ = Stored(static_cast<std::uint16_t>(mode.colours - 1));
}

void GraphicsDevice::Close() { mode_ = nullptr; }

GraphicsDevice::Registers GraphicsDevice::SavedRegisters() const {
  return {mode_, active_, visual_, view_, colour_, library_};
}

void GraphicsDevice::RestoreRegisters(const Registers& registers) {
  mode_ = registers.mode;
  if (mode_ != nullptr)
    for (auto& page : pages_) page.resize(static_cast<std::size_t>(mode_->width) * mode_->height);
  active_ = registers.active;
  visual_ = registers.visual;
  view_ = registers.view;
  colour_ = registers.colour;
  library_ = registers.library;
}

void GraphicsDevice::SetActivePage(int page) {
  if (page >= 0 && page < kPages) active_ = page;
}

void GraphicsDevice::SetVisualPage(int page) {
  if (page >= 0 && page < kPages) visual_ = page;
}

void GraphicsDevice::SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  if (!IsOpen()) return;
  if (x1 < 0 || y1 < 0 || x1 > x2 || y1 > y2 || x2 >= mode_->width || y2 >= mode_->height) return;
  view_ = Viewport{x1, y1, x2, y2, clip};
}

void GraphicsDevice::ClearViewPort() {
  ++drawings_;
  Fill(0, 0, view_.x2 - view_.x1, view_.y2 - view_.y1, 0);
}

void GraphicsDevice::SetColour(std::uint16_t colour) { colour_ = Stored(colour); }

void GraphicsDevice::PutPixel(int x, int y, std::uint16_t colour) {
  if (!IsOpen()) return;
  ++drawings_;
  Plot(x, y, Stored(colour));
}

// A frame's stars, thousands of them: the bounds, made relative to the
// viewport, stay in registers, and a point is one unsigned comparison per
// axis and, when it holds them, one store.
void GraphicsDevice::PutPixels(std::span<const std::int16_t> xs, std::span<const std::int16_t> ys,
                               std::uint16_t colour) {
  assert(xs.size() == ys.size());
  if (!IsOpen()) return;
  ++drawings_;
  const Bounds reach = Reach();
  const int left = static_cast<int>(reach.left) - view_.x1;
  const int top = static_cast<int>(reach.top) - view_.y1;
  const auto columns = static_cast<unsigned>(reach.right - reach.left);
  const auto rows = static_cast<unsigned>(reach.bottom - reach.top);
  const int width = mode_->width;
  std::uint8_t* const corner = pages_[active_].data() + reach.top * width + reach.left;
  const std::uint8_t value = Stored(colour);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const auto x = static_cast<unsigned>(xs[i] - left);
    const auto y = static_cast<unsigned>(ys[i] - top);
    if (x <= columns && y <= rows) corner[y * width + x] = value;
  }
}

void GraphicsDevice::Rectangle(int x1, int y1, int x2, int y2) {
  ++drawings_;
  Fill(x1, y1, x2, y1, colour_);
  Fill(x1, y2, x2, y2, colour_);
  Fill(x1, y1, x1, y2, colour_);
  Fill(x2, y1, x2, y2, colour_);
}

// Midpoint ellipse in two regions: one column a step while the outline is
// flatter than 45 degrees, then one row a step. Decision values are scaled by
// 4 to stay integral; the second region's start is derived from the first
// region's last value, so no term grows beyond rx^2 * ry. The second region
// stops above the centre row, and the centre row is drawn as one run out to
// rx: that closes flat ellipses, whose steps reach row 0 short of rx, and
// makes a vertical radius of 0 a horizontal run of 2 rx + 1 pixels.
void GraphicsDevice::Circle(int x, int y, int r) {
  if (!IsOpen() || r < 0) return;
  ++drawings_;
  const std::int64_t rx = r;
  const std::int64_t ry = rx * mode_->xasp / mode_->yasp;
  const std::int64_t rx2 = rx * rx;
  const std::int64_t ry2 = ry * ry;
  const auto plot4 = [&](std::int64_t px, std::int64_t py) {
    Plot(x + px, y + py, colour_);
    Plot(x - px, y + py, colour_);
    Plot(x + px, y - py, colour_);
    Plot(x - px, y - py, colour_);
  };

  std::int64_t px = 0;
  std::int64_t py = ry;
  std::int64_t dx = 0;             // 2 ry^2 px
  std::int64_t dy = 2 * rx2 * py;  // 2 rx^2 py
  std::int64_t d = 4 * ry2 + rx2 * (1 - 4 * ry);
  while (dx < dy) {
    plot4(px, py);
    ++px;
    dx += 2 * ry2;
    if (d < 0) {
      d += 4 * (dx + ry2);
    } else {
      --py;
      dy -= 2 * rx2;
      d += 4 * (dx - dy + ry2);
    }
  }
  d -= ry2 * (4 * px + 3) + rx2 * (4 * py - 3);
  while (py > 0) {
    plot4(px, py);
    --py;
    dy -= 2 * rx2;
    if (d > 0) {
      d += 4 * (rx2 - dy);
    } else {
      ++px;
      dx += 2 * ry2;
      d += 4 * (dx - dy + rx2);
    }
  }
  Fill(x - rx, y, x - px, y, colour_);
  Fill(x + px, y, x + rx, y, colour_);
}

std::uint8_t GraphicsDevice::Stored(std::uint16_t colour) const {
  if (mode_ != nullptr && mode_->colours == 2) return colour != 0 ? 1 : 0;
  return static_cast<std::uint8_t>(colour & 0x0F);
}

// A pixel at a time skips the box arithmetic of Fill: outlines are drawn
// this way, point by point.
void GraphicsDevice::Plot(std::int64_t x, std::int64_t y, std::uint8_t value) {
  const Bounds reach = Reach();
  const std::int64_t ax = x + view_.x1;
  const std::int64_t ay = y + view_.y1;
  if (ax < reach.left || ax > reach.right || ay < reach.top || ay > reach.bottom) return;
  pages_[active_][static_cast<std::size_t>(ay * mode_->width + ax)] = value;
}

void GraphicsDevice::Fill(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::uint8_t value) {
  if (!IsOpen()) return;
  const int width = mode_->width;
  const Bounds reach = Reach();
  const std::int64_t ax1 = std::max(std::min(x1, x2) + view_.x1, reach.left);
  const std::int64_t ax2 = std::min(std::max(x1, x2) + view_.x1, reach.right);
  const std::int64_t ay1 = std::max(std::min(y1, y2) + view_.y1, reach.top);
  const std::int64_t ay2 = std::min(std::max(y1, y2) + view_.y1, reach.bottom);
  if (ax1 > ax2 || ay1 > ay2) return;
  auto& page = pages_[active_];
  for (std::int64_t row = ay1; row <= ay2; ++row) {
    const auto start = page.begin() + static_cast<std::ptrdiff_t>(row * width);
    std::fill(start + static_cast<std::ptrdiff_t>(ax1), start + static_cast<std::ptrdiff_t>(ax2 + 1), value);
  }
}

// The viewport lies on the screen, so clipping to it keeps to the screen.
GraphicsDevice::Bounds GraphicsDevice::Reach() const {
  if (view_.clip) return {view_.x1, view_.y1, view_.x2, view_.y2};
  return {0, 0, mode_->width - 1, mode_->height - 1};
}

}  // namespace platform
