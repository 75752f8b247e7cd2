// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/machine.h"

#include <cassert>
#include <cfenv>

#include "platform/runtime.h"

namespace platform {

namespace {
Machine* current = nullptr;
// The exit code a user break ends the program with, before the exit
// procedures have their say.
constexpr std::int16_t kBreakExitCode = 255;
}  // namespace

ShownScreen Machine::Shown() const {
  ShownScreen shown;
  if (!graphics_.IsOpen()) {
    shown.text = &text_;
    return shown;
  }
  const GraphicsMode& mode = graphics_.Mode();
  shown.graphics = true;
  shown.width = mode.width;
  shown.height = mode.height;
  shown.colours = mode.colours;
  shown.pixels = graphics_.Page(graphics_.VisualPage());
  return shown;
}

void Machine::CheckBreak() {
  if (!break_requested_) return;
  break_requested_ = false;
  ended_by_break_ = true;
  Halt(kBreakExitCode);
}

Machine& CurrentMachine() {
  assert(current != nullptr);
  return *current;
}

MachineScope::MachineScope(Machine& machine) : previous_(current) { current = &machine; }
MachineScope::~MachineScope() { current = previous_; }

int RunProgram(void (*entry)()) {
  ResetRuntime();
  // The PC's arithmetic starts as at power-on, rounding to nearest with
  // subnormal numbers kept, whatever the host's start-up code set: a library
  // linked with fast maths turns on flush-to-zero before main.
  std::fesetenv(FE_DFL_ENV);
  try {
    entry();
    Halt(0);
  } catch (const ProgramEnded& end) {
    return end.exit_code;
  }
}

}  // namespace platform
