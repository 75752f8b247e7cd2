// SPDX-License-Identifier: GPL-3.0-or-later
// What the window shows of the screens presented to it: the frame and the
// one before it, which of them the window's pixels hold, whether they are
// up to date, and whether screens went unseen.
#pragma once

#include <cstdint>
#include <optional>

#include "emulator/capture/indexed_image.h"
#include "emulator/text/text_render.h"

namespace emu {

// Where a frame lies in the window's pixels.
struct SurfaceLayout {
  const void* pixels = nullptr;
  int w = 0, h = 0, pitch = 0;
  int x = 0, y = 0, scale = 0;
  bool operator==(const SurfaceLayout&) const = default;
};

class FrameHold {
 public:
  // The picture a presented screen is written into: it takes the place of
  // the frame before, so the pixels no longer hold that one.
  IndexedImage& NewScreen();
  // Once NewScreen is written: true when it or the cursor differs from the
  // frame, which it then replaces.
  bool Accept(const std::optional<PixelRect>& cursor);
  const IndexedImage& frame() const { return frame_; }
  // The frame before frame(), after Accept gave true.
  const IndexedImage& previous() const { return next_; }
  // In frame pixels, when the text screen is shown.
  const std::optional<PixelRect>& cursor() const { return cursor_; }
  // Counts the frames accepted, for a copy of the frame to know it is stale.
  std::uint64_t serial() const { return serial_; }

  // Writing into the window's pixels at layout: whole, or only what changed
  // from previous() where the pixels hold it as it was written there, with
  // nothing over it. From here the pixels hold nothing known until Wrote.
  enum class Write { kWhole, kChanges };
  Write StartWriting(const SurfaceLayout& layout);
  // The frame is written whole-scaled at layout; without a cursor over it
  // the pixels hold it alone.
  void Wrote(const SurfaceLayout& layout);
  // A drawing found no pixels to write into.
  void Forget();

  // Whether the window shows the frame as it is.
  bool Drawn() const { return drawn_; }
  void Drew() { drawn_ = true; }
  // SDL may have made the window's pixels anew: they are drawn again, whole.
  void Lost();

  // A screen was presented while no one saw the window, and not kept.
  void Missed() { missed_ = true; }
  // True, once, when the window is seen after screens were missed: they are
  // asked for again.
  bool AskAgain(bool unseen);

 private:
  // Which frame the pixels hold whole at layout_: none known, frame_, or
  // next_ once frame_ has replaced it.
  enum class Held { kNone, kFrame, kNext };

  IndexedImage frame_;
  IndexedImage next_;  // the screen taken, until it is known to differ from frame_
  std::optional<PixelRect> cursor_;
  std::uint64_t serial_ = 0;
  Held held_ = Held::kNone;
  SurfaceLayout layout_{};
  bool drawn_ = false;
  bool missed_ = false;
};

}  // namespace emu
