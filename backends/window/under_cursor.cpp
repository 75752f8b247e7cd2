// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/window/under_cursor.h"

#include <algorithm>
#include <cstring>

namespace emu {

// Saves a rectangle of a pixel plane and writes it back later. ClipToPlane comes first, since Keep
// and PutBack copy whole rows without checking bounds, and Fits must hold before PutBack, which
// relies on the size and depth noted by Keep.
std::optional<PixelRect> ClipToPlane(const PixelRect& block, int w, int h) {
  if (block.w <= 0 || block.h <= 0 || w <= 0 || h <= 0) return std::nullopt;
  const int left = std::max(block.x, 0);
  const int top = std::max(block.y, 0);
  // A block 8 wide at x 636 in a plane 640 wide ends at 640, not 644, and 4 columns remain.
  const int right = std::min(block.x + block.w, w);
  const int bottom = std::min(block.y + block.h, h);
  if (right <= left || bottom <= top) return std::nullopt;
  return PixelRect{left, top, right - left, bottom - top};
}

void UnderCursor::Clear() { kept_.clear(); }

std::size_t UnderCursor::RowBytes() const {
  return static_cast<std::size_t>(rect_.w) * static_cast<std::size_t>(bytes_per_pixel_);
}

void UnderCursor::Keep(const PixelRect& rect, const PixelPlane& plane) {
  rect_ = rect;
  plane_w_ = plane.w;
  plane_h_ = plane.h;
  bytes_per_pixel_ = plane.bytes_per_pixel;
  const std::size_t row_bytes = RowBytes();
  // Rows are packed without the plane's pitch: 8 by 16 pixels of 4 bytes take 32 * 16 = 512 bytes.
  kept_.resize(row_bytes * static_cast<std::size_t>(rect.h));
  for (int y = 0; y < rect.h; ++y)
    std::memcpy(kept_.data() + static_cast<std::size_t>(y) * row_bytes, plane.At(rect.x, rect.y + y), row_bytes);
}

bool UnderCursor::Fits(int w, int h, int bytes_per_pixel) const {
  // The pitch is not compared, since PutBack finds its rows through the plane it is given.
  return !kept_.empty() && w == plane_w_ && h == plane_h_ && bytes_per_pixel == bytes_per_pixel_;
}

void UnderCursor::PutBack(const PixelPlane& plane) const {
  const std::size_t row_bytes = RowBytes();
  for (int y = 0; y < rect_.h; ++y)
    std::memcpy(plane.At(rect_.x, rect_.y + y), kept_.data() + static_cast<std::size_t>(y) * row_bytes, row_bytes);
}

}  // namespace emu
