// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/window/frame_hold.h"

#include <utility>

namespace emu {

namespace {

// Two images trade places: a screen is written into next_, and Accept swaps it with frame_ only
// when the picture or cursor differs, leaving the older picture at hand for a partial write. held_
// follows the window's pixels through that swap. StartWriting clears it, and Wrote sets it again.
bool SamePicture(const IndexedImage& a, const IndexedImage& b) {
  return a.width == b.width && a.height == b.height && a.palette == b.palette && a.pixels == b.pixels;
}

}  // namespace

IndexedImage& FrameHold::NewScreen() {
  if (held_ == Held::kNext) held_ = Held::kNone;
  return next_;
}

bool FrameHold::Accept(const std::optional<PixelRect>& cursor) {
  if (cursor == cursor_ && SamePicture(next_, frame_)) return false;
  std::swap(frame_, next_);
  // The picture the pixels hold has just moved into next_. A second Accept without a Wrote between
  // finds kNone, since NewScreen drops kNext.
  if (held_ == Held::kFrame) held_ = Held::kNext;
  cursor_ = cursor;
  ++serial_;
  drawn_ = false;
  return true;
}

FrameHold::Write FrameHold::StartWriting(const SurfaceLayout& layout) {
  // In a star field, a few pixels a row change.
  const bool changes = layout.scale > 0 && !cursor_ && held_ == Held::kNext && layout == layout_ &&
                       next_.width == frame_.width && next_.height == frame_.height && next_.palette == frame_.palette;
  held_ = Held::kNone;
  return changes ? Write::kChanges : Write::kWhole;
}

void FrameHold::Wrote(const SurfaceLayout& layout) {
  if (cursor_) return;
  held_ = Held::kFrame;
  layout_ = layout;
}

void FrameHold::Forget() { held_ = Held::kNone; }

void FrameHold::Lost() {
  drawn_ = false;
  held_ = Held::kNone;
}

bool FrameHold::AskAgain(bool unseen) {
  if (!missed_ || unseen) return false;
  missed_ = false;
  return true;
}

}  // namespace emu
