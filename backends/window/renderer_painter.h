// SPDX-License-Identifier: GPL-3.0-or-later
// The frame drawn by a graphics card: uploaded to a texture when it changes,
// stretched over the 4:3 area with sharp pixels, the cursor filled over it.
#pragma once

#include <cstdint>
#include <optional>

#include "backends/window/painter.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace emu {

class RendererPainter final : public Painter {
 public:
  explicit RendererPainter(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~RendererPainter() override;

  void Paint(FrameHold& frames, CursorBlink& blink, const std::optional<WindowSize>& shown) override;
  // The renderer draws the whole window each time.
  bool PaintBlink(const FrameHold&, CursorBlink&) override { return false; }
  void SetVsync(bool vsync) override;

 private:
  void Upload(const FrameHold& frames);

  SDL_Renderer* renderer_;  // the caller's
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0;
  int texture_h_ = 0;
  std::optional<std::uint64_t> uploaded_;  // the serial of the frame the texture holds
  int vsync_ = -1;
};

}  // namespace emu
