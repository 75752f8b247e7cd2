// SPDX-License-Identifier: GPL-3.0-or-later
// The narrow interface between the emulator and the place the emulated screen
// is shown: a desktop window, a text terminal, a web page or nothing
// (headless). Each backend, a folder of backends/, exports only its factory
// and alone includes its library.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/pc_keys.h"

namespace emu {

// Requests that the user makes of the emulator itself, never passed to the
// program.
// The moves through the animation's frames pause a running PC first, but
// for kHoldBack, which plays backwards while the key is held (a host that
// sees key releases sends kReleaseBack), and kTogglePlayBack.
enum class HostCommand {
  kScreenshot,
  kToggleRecording,
  kTogglePause,
  kSlower,
  kFaster,
  kToggleFullscreen,
  kFrameBack,
  kFrameForward,
  kSecondBack,
  kSecondForward,
  kFirstFrame,
  kNewestFrame,
  kHoldBack,
  kReleaseBack,
  kTogglePlayBack,
};

// Where a backend delivers what the user does.
class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void Key(platform::BiosKey key) = 0;
  virtual void UserBreak() = 0;  // Ctrl-Break, window closed, SIGINT...
  // Text the user pasted (UTF-8), typed a key at a time as the program
  // takes them.
  virtual void Paste(std::string_view utf8) = 0;
  virtual void Command(HostCommand command) = 0;
  // Shows the animation's frame of that number, paused, within the bounds
  // that HostStatus gives (a timeline's slider).
  virtual void GoToFrame(long long frame) = 0;
  // The backend kept none of the screens presented lately (a window that was
  // hidden) and is seen again: present the screen as it is now.
  virtual void PresentAgain() = 0;
};

// What the emulator tells a backend about itself, for a title or status line.
struct HostStatus {
  bool paused = false;
  bool recording = false;
  int fps = 60;
  std::string typed{};   // the key script typed so far, which replays the run
  int reached_fps = -1;  // frames shown over the last second, while the program shows frames
  std::string notice{};  // where the last picture went, for a few seconds after
  bool broken = false;   // a user break (typed, in the key script or a signal) ends the run
  // The animation's frames that can be shown again, while it runs: the one
  // shown, the first and the newest (all -1 outside it).
  long long frame = -1;
  long long first_frame = -1;
  long long newest_frame = -1;
  // Where the frame shown is, while paused, playing backwards or behind the
  // newest: "frame 1234 of 5678", with " from frame N" once the oldest
  // frames are let go, and ", playing backwards".
  std::string position{};
};

// A moment on a backend's clock. The real backends tell the system's steady
// clock; a test's backend keeps a clock of its own.
using HostTime = std::chrono::steady_clock::time_point;

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the screen the emulated PC shows now.
  virtual void Present(const platform::ShownScreen& screen, const HostStatus& status) = 0;
  // The time now: the emulator takes all its timing from here.
  virtual HostTime Now() const = 0;
  // Delivers the user's pending input, waiting for some until the time given
  // (a time already past: not at all; nullopt: until something arrives).
  virtual void WaitInput(InputSink& sink, std::optional<HostTime> until) = 0;
  // False where no one watches or types (headless): the emulator then runs
  // unpaced and raises a user break when the key script runs out.
  virtual bool Watched() const = 0;
  // The program wrote a bell (code 7). A backend that cannot sound one
  // leaves it silent.
  virtual void Bell() {}
  // The run is over; the screen holds the final text screen, and the status
  // is the last one, whose key script holds every key the program took.
  virtual void Finish(const platform::TextScreen& final_screen, const HostStatus& status) = 0;
};

}  // namespace emu
