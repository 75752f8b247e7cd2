// The narrow interface between the emulator and the place the emulated screen
// is shown: a desktop window, a text terminal or nothing (headless). Each
// backend exports only its factory: headless here, the others from their
// folders (window/, terminal/), which alone include their libraries.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/options.h"
#include "platform/machine.h"

namespace platform::host {

// Requests that the user makes of the emulator itself, never passed to the
// program.
enum class HostCommand { kScreenshot, kToggleRecording, kTogglePause, kHalveFps, kDoubleFps, kToggleFullscreen };

// Where a backend delivers what the user does.
class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void Key(std::uint8_t code) = 0;          // a character key
  virtual void ExtendedKey(std::uint8_t scan) = 0;  // 0 and then the scan code
  virtual void UserBreak() = 0;                     // Ctrl-Break, window closed, SIGINT...
  virtual void Command(HostCommand command) = 0;
};

// What the emulator tells a backend about itself, for a title or status line.
struct HostStatus {
  bool paused = false;
  bool recording = false;
  int fps = 60;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the screen the emulated PC shows now.
  virtual void Present(const ShownScreen& screen, const HostStatus& status) = 0;
  // Delivers the user's pending input; waits up to timeout for some (zero:
  // do not wait; nullopt: until something arrives). A backend without a
  // keyboard returns at once.
  virtual void WaitInput(InputSink& sink, std::optional<std::chrono::milliseconds> timeout) = 0;
  // False for a backend without a keyboard: when the key script runs out the
  // emulator raises a user break.
  virtual bool HasKeyboard() const = 0;
  // False where no one watches: the emulator then runs unpaced.
  virtual bool Paced() const = 0;
  // The run is over; the screen holds the final text screen.
  virtual void Finish(const TextScreen& final_screen) = 0;
};

std::unique_ptr<Backend> MakeHeadlessBackend();

}  // namespace platform::host
