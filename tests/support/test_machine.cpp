// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/test_machine.h"

#include "platform/runtime.h"

namespace test_support {

// Queues key codes for a machine, reads its text screen back as strings and turns a program's end
// into an exit code.
TestMachine::TestMachine(platform::Adapter adapter) : machine(adapter, host), scope(machine) {}

void TestMachine::Type(std::string_view codes) {
  for (const char c : codes) machine.Keys().PushChar(static_cast<std::uint8_t>(c));
}

void TestMachine::TypeExtended(std::uint8_t scan) { machine.Keys().PushExtended(scan); }

std::string TestMachine::Row(int row) const {
  std::string text;
  for (int column = 1; column <= platform::kTextColumns; ++column)
    text.push_back(static_cast<char>(machine.Text().At(column, row)));
  // For a row of nothing but spaces find_last_not_of gives npos, and npos + 1 wraps to 0, so the
  // whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::optional<int> RunUntilHalt(const std::function<void()>& f) {
  platform::ResetRuntime();
  try {
    f();
  } catch (const platform::ProgramEnded& end) {
    return end.exit_code;
  }
  return std::nullopt;
}

}  // namespace test_support
