// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated PC: text screen, keyboard and display adapter, and the hooks
// through which it lets its host show the screen and deliver keys. The
// program reaches the machine only through the console, graphics and run-time
// operations; the host creates one machine a run and installs it as current.
#pragma once

#include <cstdint>
#include <span>

#include "platform/graphics_device.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"

namespace platform {

enum class Adapter { kNone, kCga, kMcga, kEga, kEga64, kEgaMono, kHercules, kVga, kPc3270 };

class Machine;

// What the machine asks of its host. Every call happens on the program's
// thread, from inside a console or graphics operation.
class MachineHost {
 public:
  virtual ~MachineHost() = default;
  // The program asks whether a key is waiting. The host may queue keys or
  // raise a break first; returning false makes this poll answer no.
  virtual bool OnKeyPoll(Machine& machine) = 0;
  // The program waits for a key and none is queued: the host must queue one
  // or raise a break before it returns.
  virtual void OnKeyWait(Machine& machine) = 0;
  // The program showed a graphics page (page-flipping modes).
  virtual void OnPageShown(Machine& machine) = 0;
  // The program wrote a bell (code 7); a host without a speaker ignores it.
  virtual void OnBell(Machine&) {}
};

// What the monitor shows now: the text screen or a graphics page.
struct ShownScreen {
  bool graphics = false;
  const TextScreen* text = nullptr;  // when !graphics
  int width = 0;                     // when graphics
  int height = 0;
  int colours = 0;
  std::span<const std::uint8_t> pixels;  // colour numbers, row by row
};

class Machine {
 public:
  Machine(Adapter adapter, MachineHost& host) : adapter_(adapter), host_(&host) {}
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Adapter GetAdapter() const { return adapter_; }
  MachineHost& Host() { return *host_; }
  TextScreen& Text() { return text_; }
  const TextScreen& Text() const { return text_; }
  Keyboard& Keys() { return keys_; }
  GraphicsDevice& Graphics() { return graphics_; }
  const GraphicsDevice& Graphics() const { return graphics_; }
  ShownScreen Shown() const;

  // A user break (Ctrl-Break): the program ends at its next key read, key
  // poll or console write.
  void RequestBreak() { break_requested_ = true; }
  bool BreakRequested() const { return break_requested_; }
  // A user break has ended the program, or is ending it through its exit
  // path.
  bool EndedByBreak() const { return ended_by_break_; }
  // Ends the program through Halt when a break is pending.
  void CheckBreak();

 private:
  Adapter adapter_;
  MachineHost* host_;
  TextScreen text_;
  Keyboard keys_;
  GraphicsDevice graphics_;
  bool break_requested_ = false;
  bool ended_by_break_ = false;
};

// The machine the program runs on. Precondition: a MachineScope is alive.
Machine& CurrentMachine();

// Installs a machine as current for its lifetime.
class MachineScope {
 public:
  explicit MachineScope(Machine& machine);
  ~MachineScope();
  MachineScope(const MachineScope&) = delete;
  MachineScope& operator=(const MachineScope&) = delete;

 private:
  Machine* previous_;
};

// Runs a program entry on the current machine until it ends through Halt
// (returning from the entry counts as Halt(0)); gives the exit code.
int RunProgram(void (*entry)());

}  // namespace platform
