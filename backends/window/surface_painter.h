// SPDX-License-Identifier: GPL-3.0-or-later
// The frame drawn by the processor, into the window's own pixels: where the
// 4:3 area is a whole multiple of the frame, in one pass from its palette
// indices, and from frame to frame only the pixels that changed; SDL's
// stretch, pixel by pixel, costs several times that, and is left for other
// sizes. A blink puts back or covers only the cursor's block.
#pragma once

#include <memory>
#include <optional>

#include "backends/window/painter.h"
#include "backends/window/under_cursor.h"

struct SDL_Surface;
struct SDL_Window;

namespace emu {

class SurfacePainter final : public Painter {
 public:
  explicit SurfacePainter(SDL_Window* window) : window_(window) {}

  void Paint(FrameHold& frames, CursorBlink& blink, const std::optional<WindowSize>& shown) override;
  bool PaintBlink(const FrameHold& frames, CursorBlink& blink) override;
  // The window's pixels are sent as they are drawn.
  void SetVsync(bool) override {}

 private:
  // Writes the frame scaled straight into the surface, whole or its changes
  // alone; false where the surface does not take it so.
  static bool WriteInPlace(SDL_Surface* surface, const FrameHold& frames, FrameHold::Write write, const PixelRect& area,
                           int scale);
  // Stretches the frame over area, through a surface of the frame's size.
  void Stretch(SDL_Surface* surface, const IndexedImage& frame, const PixelRect& area);
  void PaintCursor(SDL_Surface* surface, const FrameHold& frames, CursorBlink& blink, const PixelRect& area);

  struct SurfaceFree {
    void operator()(SDL_Surface* surface) const;
  };

  SDL_Window* window_;  // the caller's
  std::unique_ptr<SDL_Surface, SurfaceFree> frame_surface_;
  UnderCursor under_;
};

}  // namespace emu
