// SPDX-License-Identifier: GPL-3.0-or-later
// The window's pixels under the text cursor's block, kept as the last full
// drawing left them before the cursor went over them: a blink puts back or
// covers only these, where a full drawing would stretch and send the whole
// window 4 times a second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "emulator/text/text_render.h"

namespace emu {

// Pixels in memory, rows pitch bytes apart: a locked surface, without SDL.
struct PixelPlane {
  std::uint8_t* pixels = nullptr;
  int w = 0, h = 0, pitch = 0, bytes_per_pixel = 0;

  std::uint8_t* At(int x, int y) const {
    return pixels + static_cast<std::ptrdiff_t>(y) * pitch + static_cast<std::ptrdiff_t>(x) * bytes_per_pixel;
  }
};

// The part of block inside a plane of w x h; nullopt where they do not meet.
std::optional<PixelRect> ClipToPlane(const PixelRect& block, int w, int h);

class UnderCursor {
 public:
  void Clear();
  // Keeps plane's pixels in rect, which lies inside it.
  void Keep(const PixelRect& rect, const PixelPlane& plane);
  bool Kept() const { return !kept_.empty(); }
  // Some are kept, from a plane of this size and depth.
  bool Fits(int w, int h, int bytes_per_pixel) const;
  // Puts them back. Precondition: Fits the plane.
  void PutBack(const PixelPlane& plane) const;
  const PixelRect& rect() const { return rect_; }

 private:
  std::size_t RowBytes() const;

  std::vector<std::uint8_t> kept_;
  PixelRect rect_{};
  int plane_w_ = 0, plane_h_ = 0, bytes_per_pixel_ = 0;
};

}  // namespace emu
