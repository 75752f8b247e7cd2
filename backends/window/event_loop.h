// SPDX-License-Identifier: GPL-3.0-or-later
// The wait for input: the window's events and the process's signals,
// delivered to the emulator, with the window kept up to date meanwhile.
#pragma once

#include <SDL_events.h>

#include <chrono>
#include <optional>

#include "backends/window/window_view.h"
#include "emulator/backend.h"
#include "emulator/signals.h"

namespace emu {

// What the run is doing, as the wait must know it.
struct RunState {
  bool recording = false;
  bool ended = false;  // the program is over; any key but a modifier leaves
};

class EventLoop {
 public:
  // All are the caller's, and outlive the loop.
  EventLoop(SDL_Window* window, HostSignals& signals, WindowView& view, const RunState& run);

  void WaitInput(InputSink& sink, std::optional<HostTime> until);

 private:
  using Clock = std::chrono::steady_clock;

  // Hands what the display sent to the sink; true when it delivered some.
  bool TakeQueued(InputSink& sink);
  // Sleeps up to wait, or until the display or a signal wakes it; true when
  // an event woke it that delivered something.
  bool Sleep(std::chrono::milliseconds wait, std::optional<HostTime> deadline, InputSink& sink);
  bool Handle(const SDL_Event& event, InputSink& sink);
  bool HandleWindow(const SDL_WindowEvent& event, InputSink& sink);
  bool HandleText(const SDL_TextInputEvent& event, InputSink& sink);
  bool HandleKey(const SDL_KeyboardEvent& event, InputSink& sink);
  bool HandleKeyUp(const SDL_KeyboardEvent& event, InputSink& sink);
  bool HandleCommand(HostCommand command, bool repeat, InputSink& sink);
  // The user, a signal or the display ends the run.
  void Break(InputSink& sink);
  // Breaks for a signal or a lost display; true when either came.
  bool BrokenFromOutside(InputSink& sink);
  // Reads the display's messages into SDL's queue, unless that was just done.
  void LookAtDisplay();
  // Waits up to wait for the display or a signal; false when neither came.
  bool WaitOnDisplay(std::chrono::milliseconds wait);

  HostSignals& signals_;
  WindowView& view_;
  const RunState& run_;
  int x_fd_;  // the display's connection, on X; else -1
  Clock::time_point last_look_{};
  Clock::time_point slept_{};   // the end of the last wait that ran to its end
  bool broken_ = false;         // the window has delivered a user break
  bool alt_key_typed_ = false;  // the text input that follows it is not typed again
};

}  // namespace emu
