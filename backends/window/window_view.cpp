// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/window/window_view.h"

#include <SDL.h>

#include "backends/window/renderer_painter.h"
#include "backends/window/surface_painter.h"
#include "backends/window/x_window.h"
#include "emulator/capture/indexed_image.h"
#include "emulator/capture/shown_picture.h"
#include "emulator/gui/layout.h"
#include "emulator/text/text_render.h"

namespace emu {

namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<Painter> MakePainter(SDL_Window* window, SDL_Renderer* renderer) {
  if (renderer != nullptr) return std::make_unique<RendererPainter>(renderer);
  return std::make_unique<SurfacePainter>(window);
}

}  // namespace

WindowView::WindowView(SDL_Window* window, SDL_Renderer* renderer)
    : window_(window), painter_(MakePainter(window, renderer)) {
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0) refresh_hz_ = mode.refresh_rate;
  shown_size_ = XWindowSize(window_);
}

bool WindowView::Unseen() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

void WindowView::Pace(int fps) {
  fps_ = fps;
  painter_->SetVsync(UseVsync(fps, refresh_hz_));
}

void WindowView::Show(const platform::ShownScreen& screen) {
  IndexedImage& next = frames_.NewScreen();
  std::optional<PixelRect> cursor;
  if (!screen.graphics) {
    RenderTextScreen(*screen.text, next);
    cursor = TextCursorBlock(*screen.text);
  } else {
    ShownPicture(screen, next);
  }
  // A screen that has not changed is not drawn again: paused, in the dialog
  // or with a still picture the window costs next to nothing.
  if (frames_.Accept(cursor)) DrawIfDue();
}

void WindowView::Refresh() {
  if (!frames_.Drawn())
    DrawIfDue();
  else if (BlinkDue())
    DrawBlink();
}

void WindowView::RefreshBeforeSleep() {
  if (!frames_.Drawn())
    Draw();
  else if (BlinkDue())
    DrawBlink();
}

void WindowView::Changed() {
  frames_.Lost();
  shown_size_ = XWindowSize(window_);
}

void WindowView::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // A window manager's answer comes later, as an event.
  Changed();
}

bool WindowView::BlinkDue() const { return blink_.DueAt(HasCursor(), Clock::now()); }

void WindowView::DrawIfDue() {
  // Unpaced, frames come faster than any display shows them: draw at most
  // one a refresh and leave the rest to the emulator.
  const std::chrono::milliseconds refresh_period(1000 / (refresh_hz_ > 0 ? refresh_hz_ : 60));
  if (fps_ == 0 && Clock::now() - last_draw_ < refresh_period) return;
  Draw();
}

void WindowView::Draw() {
  // Shown again, the window tells it with an event, which draws it anew.
  if (Unseen()) return;
  painter_->Paint(frames_, blink_, shown_size_);
  frames_.Drew();
  last_draw_ = Clock::now();
}

void WindowView::DrawBlink() {
  if (Unseen()) return;
  if (!painter_->PaintBlink(frames_, blink_)) {
    Draw();
    return;
  }
  last_draw_ = Clock::now();
}

}  // namespace emu
