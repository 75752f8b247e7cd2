// SPDX-License-Identifier: GPL-3.0-or-later
// A machine for tests: keys are queued up front; when the program waits for a
// key and none is left, or has polled more than poll_limit times, the host
// raises a user break, so every run ends.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace test_support {

class TestHost : public platform::MachineHost {
 public:
  bool OnKeyPoll(platform::Machine& machine) override {
    if (++polls > poll_limit) machine.RequestBreak();
    return true;
  }
  void OnKeyWait(platform::Machine& machine) override { machine.RequestBreak(); }
  void OnPageShown(platform::Machine&) override { ++pages_shown; }
  void OnBell(platform::Machine&) override { ++bells; }

  int polls = 0;
  int poll_limit = 1000;
  int pages_shown = 0;
  int bells = 0;
};

struct TestMachine {
  explicit TestMachine(platform::Adapter adapter = platform::Adapter::kVga);

  // Queues each byte as a character key.
  void Type(std::string_view codes);
  void TypeExtended(std::uint8_t scan);
  // One text row (1-based) as code page 437 bytes, trailing spaces removed.
  std::string Row(int row) const;

  TestHost host;
  platform::Machine machine;
  platform::MachineScope scope;
};

// The two codes an extended key queues: 0, then its scan code.
inline std::string Ext(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

// Runs f on the current machine with a fresh exit chain. Gives the exit code
// when f ended the program through Halt, nothing when it returned.
std::optional<int> RunUntilHalt(const std::function<void()>& f);

}  // namespace test_support
