// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/window/event_loop.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "backends/window/sdl_keys.h"
#include "backends/window/wait_timing.h"
#include "backends/window/x_errors.h"
#include "backends/window/x_window.h"
#include "emulator/gui/keys.h"
#include "emulator/message.h"

namespace emu {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kSignalLook{100};
// A program polls the keyboard many times a frame, and each look at the
// display costs a round of messages with it: within this long of the last
// look only what is already queued is taken.
constexpr milliseconds kDisplayLook{5};

// A modifier alone leaves nothing: switching away from an ended run with
// Alt+Tab must not close it.
bool ModifierOnly(SDL_Scancode code) {
  return (code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI) || code == SDL_SCANCODE_MODE;
}

// An Alt letter or digit reaches the PC as a scan code alone, and SDL
// follows it with the letter as text.
bool TypesAltKey(const WindowKey& key, const KeyAction& action) {
  return action.kind == KeyAction::Kind::kKey &&
         (key.kind == WindowKey::Kind::kLetter || key.kind == WindowKey::Kind::kDigit) && action.key.code == 0;
}

// Hands SDL's text (owned, freed here) to the sink; true when there was some.
bool Paste(char* text, InputSink& sink) {
  const bool any = text != nullptr && *text != '\0';
  if (any) sink.Paste(text);
  SDL_free(text);
  return any;
}

}  // namespace

EventLoop::EventLoop(SDL_Window* window, HostSignals& signals, WindowView& view, const RunState& run)
    : signals_(signals), view_(view), run_(run), x_fd_(XConnectionFd(window)) {
  SDL_StartTextInput();
}

void EventLoop::WaitInput(InputSink& sink, std::optional<HostTime> until) {
  bool delivered = false;
  for (;;) {
    if (BrokenFromOutside(sink)) return;
    delivered = TakeQueued(sink) || delivered;
    if (LostWindow() != WindowLoss::kNone) continue;
    if (view_.AskAgain()) sink.PresentAgain();
    const Clock::time_point now = Clock::now();
    const std::optional<HostTime> deadline = WaitDeadline(until, now, slept_, run_.recording, view_.Unseen());
    if (delivered || (deadline && now >= *deadline)) {
      view_.Refresh();
      return;
    }
    view_.RefreshBeforeSleep();
    delivered = Sleep(SleepLength(view_.HasCursor(), now, deadline), deadline, sink) || delivered;
  }
}

bool EventLoop::TakeQueued(InputSink& sink) {
  if (LostWindow() != WindowLoss::kDisplay) LookAtDisplay();
  bool delivered = false;
  SDL_Event event;
  while (LostWindow() != WindowLoss::kDisplay &&
         SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    delivered = Handle(event, sink) || delivered;
  return delivered;
}

bool EventLoop::Sleep(milliseconds wait, std::optional<HostTime> deadline, InputSink& sink) {
  bool woken = false;
  bool delivered = false;
  if (x_fd_ >= 0) {
    woken = WaitOnDisplay(wait);
  } else {
    // A signal cannot wake SDL's wait: it is looked for this often.
    SDL_Event event;
    woken = SDL_WaitEventTimeout(&event, static_cast<int>(std::min(wait, kSignalLook).count())) != 0;
    if (woken) delivered = Handle(event, sink);
  }
  last_look_ = Clock::now();  // the wait has just looked
  if (!woken && deadline && last_look_ >= *deadline) slept_ = last_look_;
  return delivered;
}

// On X the window waits on the display's connection and the signals' wake
// file itself, once SDL has taken all that the display sent. SDL's own wait
// is woken through a second connection of SDL's, out of reach of the
// handler that keeps a lost display from exiting with 1: Xlib looks that
// handler up per connection before it tells the loss. No signal wakes SDL's
// wait either: off X it wakes every kSignalLook for them, and a full wake
// file only loses wake-ups no one waits for.
bool EventLoop::WaitOnDisplay(milliseconds wait) {
  SDL_PumpEvents();  // also sends what Xlib holds back, before the wait
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
  pollfd fds[2] = {{x_fd_, POLLIN, 0}, {signals_.WakeFd(), POLLIN, 0}};
  const int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, static_cast<int>(wait.count()));
  if ((fds[1].revents & POLLIN) != 0) signals_.DrainWakes();
  if (ready == 0) return false;
  SDL_PumpEvents();
  return true;  // or a signal interrupted the wait
}

void EventLoop::LookAtDisplay() {
  const Clock::time_point now = Clock::now();
  if (now - last_look_ < kDisplayLook) return;
  SDL_PumpEvents();
  last_look_ = now;
}

void EventLoop::Break(InputSink& sink) {
  broken_ = true;
  sink.UserBreak();
}

bool EventLoop::BrokenFromOutside(InputSink& sink) {
  if (const WindowLoss loss = LostWindow(); loss != WindowLoss::kNone) {
    if (!broken_) {
      std::fprintf(stderr, "%s%s\n", kMessagePrefix, LossMessage(loss));
      Break(sink);
    }
    return true;
  }
  if (const std::string refusal = UntoldRefusal(); !refusal.empty())
    std::fprintf(stderr, "%sthe X server refused a request (%s); going on\n", kMessagePrefix, refusal.c_str());
  if (!signals_.TakeBreak()) return false;
  Break(sink);
  return true;
}

bool EventLoop::Handle(const SDL_Event& event, InputSink& sink) {
  switch (event.type) {
    case SDL_QUIT: Break(sink); return true;
    case SDL_WINDOWEVENT: return HandleWindow(event.window, sink);
    case SDL_TEXTINPUT: return HandleText(event.text, sink);
    case SDL_KEYDOWN: return HandleKey(event.key, sink);
    case SDL_KEYUP: return HandleKeyUp(event.key, sink);
    case SDL_MOUSEBUTTONDOWN:
      return event.button.button == SDL_BUTTON_MIDDLE && Paste(SDL_GetPrimarySelectionText(), sink);
    default: return false;
  }
}

bool EventLoop::HandleWindow(const SDL_WindowEvent& event, InputSink& sink) {
  if (event.event == SDL_WINDOWEVENT_CLOSE) {
    Break(sink);
    return true;
  }
  view_.Changed();
  return false;
}

bool EventLoop::HandleText(const SDL_TextInputEvent& event, InputSink& sink) {
  if (std::exchange(alt_key_typed_, false)) return false;  // the Alt key's letter, already delivered
  const std::vector<std::uint8_t> codes = TextInputCodes(event.text);
  for (const std::uint8_t code : codes) sink.Key(platform::CharKey(code));
  return !codes.empty();
}

bool EventLoop::HandleKey(const SDL_KeyboardEvent& event, InputSink& sink) {
  if (run_.ended && !ModifierOnly(event.keysym.scancode)) {
    sink.UserBreak();
    return true;
  }
  const WindowKey key = ToWindowKey(event.keysym.sym);
  const KeyAction action = TranslateKey(key, ToWindowModifiers(event.keysym.mod));
  alt_key_typed_ = TypesAltKey(key, action);
  switch (action.kind) {
    case KeyAction::Kind::kNone: return false;
    case KeyAction::Kind::kKey: sink.Key(action.key); return true;
    case KeyAction::Kind::kPaste: return Paste(SDL_GetClipboardText(), sink);
    case KeyAction::Kind::kBreak: Break(sink); return true;
    case KeyAction::Kind::kCommand: return HandleCommand(action.command, event.repeat != 0, sink);
  }
  return false;
}

bool EventLoop::HandleKeyUp(const SDL_KeyboardEvent& event, InputSink& sink) {
  if (run_.ended) return false;
  const KeyAction action = TranslateKeyRelease(ToWindowKey(event.keysym.sym));
  if (action.kind != KeyAction::Kind::kCommand) return false;
  sink.Command(action.command);
  return true;
}

bool EventLoop::HandleCommand(HostCommand command, bool repeat, InputSink& sink) {
  if (repeat) return false;  // a held key asks once
  if (command == HostCommand::kToggleFullscreen) view_.ToggleFullscreen();
  sink.Command(command);
  return true;
}

}  // namespace emu
