// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated screen in the window: the screens presented, drawn by the
// window's painter when due and only while someone can see them, and the
// text cursor's blink.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "backends/window/cursor_blink.h"
#include "backends/window/frame_hold.h"
#include "backends/window/painter.h"
#include "backends/window/window_size.h"
#include "emulator/backend.h"
#include "platform/machine.h"

struct SDL_Renderer;
struct SDL_Window;

namespace emu {

class WindowView {
 public:
  // Without a renderer the processor draws, into the window's own pixels.
  WindowView(SDL_Window* window, SDL_Renderer* renderer);

  // Minimised or hidden: nothing is drawn until it is shown again.
  bool Unseen() const;
  // The emulator's rate, which tells whether presents wait for the display
  // and how often an unpaced run is drawn.
  void Pace(int fps);
  // Takes the screen; draws it where it changed, when due.
  void Show(const platform::ShownScreen& screen);
  // A screen was presented unseen and not kept.
  void Missed() { frames_.Missed(); }
  // Seen again after screens were missed: they are to be asked for again.
  bool AskAgain() { return frames_.AskAgain(Unseen()); }
  bool HasCursor() const { return frames_.cursor().has_value(); }

  // Brings the window up to date: a new frame when due, or the cursor's
  // blink.
  void Refresh();
  // As Refresh, before a sleep: the window must show the latest frame
  // meanwhile.
  void RefreshBeforeSleep();
  // Exposed, resized, moved to another display...: SDL may have made the
  // window's pixels anew, and what shows of them may have changed.
  void Changed();
  void ToggleFullscreen();

 private:
  void Draw();
  void DrawIfDue();
  // The cursor's blink changed and nothing else did.
  void DrawBlink();
  bool BlinkDue() const;

  SDL_Window* window_;  // the caller's
  std::unique_ptr<Painter> painter_;
  FrameHold frames_;
  CursorBlink blink_;
  // On X, how much of SDL's drawing the window really shows.
  std::optional<WindowSize> shown_size_;
  int refresh_hz_ = 0;
  int fps_ = HostStatus{}.fps;
  std::chrono::steady_clock::time_point last_draw_{};
};

}  // namespace emu
