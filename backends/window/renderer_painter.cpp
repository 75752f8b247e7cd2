// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/window/renderer_painter.h"

#include <SDL.h>

#include <chrono>

#include "backends/window/scaled_frame.h"
#include "backends/window/sdl_rect.h"
#include "backends/window/shown_area.h"
#include "backends/window/x_errors.h"
#include "emulator/gui/layout.h"

namespace emu {

// Each Paint redraws everything: it uploads the frame if its serial has moved on, clears to black,
// stretches the texture over the shown area, fills the cursor's block and presents. The texture is
// kept from paint to paint and remade only for a frame of another size. The destructor frees it,
// so the renderer must still exist then.
RendererPainter::~RendererPainter() {
  // What the X server took away cannot be freed (see ~WindowBackend).
  if (texture_ != nullptr && LostWindow() == WindowLoss::kNone) SDL_DestroyTexture(texture_);
}

void RendererPainter::SetVsync(bool vsync) {
  // vsync_ starts at -1, which equals neither 0 nor 1, so the first call reaches SDL whichever
  // value it brings.
  if (static_cast<int>(vsync) == vsync_) return;
  vsync_ = static_cast<int>(vsync);
  SDL_RenderSetVSync(renderer_, vsync_);  // where the renderer cannot, presents just do not wait
}

// A texture without alpha, which is copied as it stands where one with alpha
// would be blended.
void RendererPainter::Upload(const FrameHold& frames) {
  const IndexedImage& frame = frames.frame();
  if (texture_ == nullptr || texture_w_ != frame.width || texture_h_ != frame.height) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
    texture_w_ = frame.width;
    texture_h_ = frame.height;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (texture_ != nullptr && SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
    // Scale 1 writes one texel for each frame pixel; the enlarging is left to SDL_RenderCopy.
    WriteScaled(frame, PaletteColours(frame), 1, static_cast<std::uint8_t*>(pixels), pitch);
    SDL_UnlockTexture(texture_);
  }
  uploaded_ = frames.serial();
}

void RendererPainter::Paint(FrameHold& frames, CursorBlink& blink, const std::optional<WindowSize>& shown) {
  // Before the first upload uploaded_ is empty, which differs even from serial 0.
  if (uploaded_ != frames.serial()) Upload(frames);
  // The draw colour stays set in the renderer, and a cursor fill leaves it grey, so black is set
  // again before clearing.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const PixelRect area = ShownArea(width, height, shown);
  if (texture_ != nullptr && area.w > 0) {
    const SDL_Rect destination = ToSdlRect(area);
    SDL_RenderCopy(renderer_, texture_, nullptr, &destination);
    // The cursor is dereferenced below without a check of its own, so this relies on ShowAt
    // answering false when told there is none.
    if (blink.ShowAt(frames.cursor().has_value(), std::chrono::steady_clock::now())) {
      const IndexedImage& frame = frames.frame();
      const SDL_Rect rect = ToSdlRect(MapToArea(area, frame.width, frame.height, *frames.cursor()));
      SDL_SetRenderDrawColor(renderer_, kCursorColour.r, kCursorColour.g, kCursorColour.b, 255);
      SDL_RenderFillRect(renderer_, &rect);
    }
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace emu
