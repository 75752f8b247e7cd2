// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/window/surface_painter.h"

#include <SDL.h>

#include <chrono>

#include "backends/window/scaled_frame.h"
#include "backends/window/sdl_rect.h"
#include "backends/window/shown_area.h"
#include "emulator/gui/layout.h"

namespace emu {

namespace {

// A locked surface's pixels.
PixelPlane Plane(SDL_Surface* surface) {
  return {static_cast<std::uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch,
          surface->format->BytesPerPixel};
}

// SDL_FillRect takes a pixel value in the surface's own format, so the colour is mapped for each
// surface it is drawn on.
Uint32 CursorPixel(const SDL_Surface* surface) {
  return SDL_MapRGB(surface->format, kCursorColour.r, kCursorColour.g, kCursorColour.b);
}

}  // namespace

// For frame_surface_ alone: the window's surface belongs to SDL and must not be freed here.
void SurfacePainter::SurfaceFree::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

// Frame first, then the cursor over it, then the whole surface is sent to the window. The cursor
// comes last because PaintCursor keeps the frame's finished pixels before it covers them.
void SurfacePainter::Paint(FrameHold& frames, CursorBlink& blink, const std::optional<WindowSize>& shown) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // made anew after a resize
  // Pixels kept from an earlier drawing no longer match; PaintCursor keeps new ones where there is
  // a cursor. Without this, PaintBlink could put back an old frame's.
  under_.Clear();
  if (surface == nullptr) {
    frames.Forget();
    return;
  }
  const IndexedImage& frame = frames.frame();
  const PixelRect area = ShownArea(surface->w, surface->h, shown);
  // 0 where the area is empty, and WriteInPlace refuses a scale of 0 or less, which leaves the
  // frame to Stretch.
  const int scale = area.w > 0 ? WholeScale(area, frame.width, frame.height) : 0;
  const SurfaceLayout layout{surface->pixels, surface->w, surface->h, surface->pitch, area.x, area.y, scale};
  const FrameHold::Write write = frames.StartWriting(layout);
  // The bars around the area are blackened only with a whole writing, for the fill wipes the frame
  // too. An area 1024 wide in a surface 1280 wide leaves such bars.
  if (write == FrameHold::Write::kWhole && (area.w != surface->w || area.h != surface->h))
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (area.w > 0 && frame.width > 0 && frame.height > 0) {
    // Only a writing in place is reported with its layout; a stretched frame is not.
    if (WriteInPlace(surface, frames, write, area, scale))
      frames.Wrote(layout);
    else
      Stretch(surface, frame, area);
    PaintCursor(surface, frames, blink, area);
  }
  SDL_UpdateWindowSurface(window_);
}

bool SurfacePainter::WriteInPlace(SDL_Surface* surface, const FrameHold& frames, FrameHold::Write write,
                                  const PixelRect& area, int scale) {
  // The lock is tried last, so no refusal leaves the surface locked.
  if (scale <= 0 || surface->format->format != SDL_PIXELFORMAT_RGB888 || SDL_LockSurface(surface) != 0) return false;
  const IndexedImage& frame = frames.frame();
  // The address is taken under the lock, since a surface's pixels are sure to be there only while
  // it is locked.
  std::uint8_t* const out = Plane(surface).At(area.x, area.y);
  if (write == FrameHold::Write::kChanges)
    WriteScaledChanges(frames.previous(), frame, PaletteColours(frame), scale, out, surface->pitch);
  else
    WriteScaled(frame, PaletteColours(frame), scale, out, surface->pitch);
  SDL_UnlockSurface(surface);
  return true;
}

void SurfacePainter::Stretch(SDL_Surface* surface, const IndexedImage& frame, const PixelRect& area) {
  // Kept from one drawing to the next, and made anew only when the frame's size changes.
  if (frame_surface_ == nullptr || frame_surface_->w != frame.width || frame_surface_->h != frame.height)
    frame_surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, frame.width, frame.height, 32, SDL_PIXELFORMAT_RGB888));
  if (frame_surface_ == nullptr) return;
  WriteScaled(frame, PaletteColours(frame), 1, static_cast<std::uint8_t*>(frame_surface_->pixels),
              frame_surface_->pitch);
  // A copy that can be changed: SDL_BlitScaled writes the clipped rectangle back into it.
  SDL_Rect destination = ToSdlRect(area);
  SDL_BlitScaled(frame_surface_.get(), nullptr, surface, &destination);
}

void SurfacePainter::PaintCursor(SDL_Surface* surface, const FrameHold& frames, CursorBlink& blink,
                                 const PixelRect& area) {
  // Asked before the return below, so that blink also hears when there is no cursor.
  const bool shown = blink.ShowAt(frames.cursor().has_value(), std::chrono::steady_clock::now());
  if (!frames.cursor()) return;
  const IndexedImage& frame = frames.frame();
  const PixelRect block = MapToArea(area, frame.width, frame.height, *frames.cursor());
  // Kept before the cursor is drawn over them.
  if (const std::optional<PixelRect> kept = ClipToPlane(block, surface->w, surface->h);
      kept && SDL_LockSurface(surface) == 0) {
    // Kept in the hidden phase too, since the next blink may have to cover the block without a
    // full drawing.
    under_.Keep(*kept, Plane(surface));
    SDL_UnlockSurface(surface);
  }
  const SDL_Rect rect = ToSdlRect(block);
  if (shown) SDL_FillRect(surface, &rect, CursorPixel(surface));
}

// A full drawing stretches and sends the whole window 4 times a second for
// the blink alone; the cursor's block is all that changes.
bool SurfacePainter::PaintBlink(const FrameHold& frames, CursorBlink& blink) {
  // With nothing kept the surface is not even asked for; false makes the caller draw in full.
  SDL_Surface* surface = under_.Kept() ? SDL_GetWindowSurface(window_) : nullptr;
  if (surface == nullptr || !under_.Fits(surface->w, surface->h, surface->format->BytesPerPixel) ||
      SDL_LockSurface(surface) != 0)
    return false;
  // Put back in either phase, so a cursor to be hidden is gone already and one to be shown is
  // filled over the frame's pixels.
  under_.PutBack(Plane(surface));
  SDL_UnlockSurface(surface);
  const SDL_Rect rect = ToSdlRect(under_.rect());
  if (blink.ShowAt(frames.cursor().has_value(), std::chrono::steady_clock::now()))
    SDL_FillRect(surface, &rect, CursorPixel(surface));
  // Only the kept rectangle is sent; it was clipped to the surface when kept, so it lies inside
  // the window.
  SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
  return true;
}

}  // namespace emu
