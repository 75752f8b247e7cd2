// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/console.h"

#include "platform/machine.h"
#include "platform/number_text.h"

using platform::CurrentMachine;

namespace {

// Runs CheckBreak before handing out the text screen, for ClrScr and WriteLineEnd; WriteText makes
// the same check once per text. WhereX, WhereY, GotoXY and SetCursorShape go to the screen without
// it.
platform::TextScreen& Screen() {
  platform::Machine& machine = CurrentMachine();
  machine.CheckBreak();
  return machine.Text();
}

}  // namespace

void ClrScr() { Screen().Clear(); }

void WriteText(std::string_view text) {
  platform::Machine& machine = CurrentMachine();
  machine.CheckBreak();
  // A true answer from Put becomes a bell at the host, one call per such character and in step
  // with the output.
  for (const char c : text)
    if (machine.Text().Put(static_cast<std::uint8_t>(c))) machine.Host().OnBell(machine);
}

void WriteChar(char c) { WriteText(std::string_view(&c, 1)); }

void WriteLineEnd() { Screen().LineEnd(); }

void WriteInteger(std::int32_t value, int width) { WriteText(platform::FormatInteger(value, width)); }

void WriteReal(double value, int width, int decimals) { WriteText(platform::FormatReal(value, width, decimals)); }

std::int16_t WhereX() { return static_cast<std::int16_t>(CurrentMachine().Text().CursorColumn()); }
std::int16_t WhereY() { return static_cast<std::int16_t>(CurrentMachine().Text().CursorRow()); }

void GotoXY(std::int16_t column, std::int16_t row) { CurrentMachine().Text().MoveCursor(column, row); }

bool KeyPressed() {
  platform::Machine& machine = CurrentMachine();
  machine.CheckBreak();
  const bool answer = machine.Host().OnKeyPoll(machine);
  // Checked again because a break may have come in during the host call.
  machine.CheckBreak();
  // A waiting key counts only when the host's poll agreed.
  return answer && machine.Keys().Available();
}

std::uint8_t ReadKey() {
  platform::Machine& machine = CurrentMachine();
  machine.CheckBreak();
  // The queue is tested again after each wait, so a wait that ends without a key just goes round
  // once more.
  while (!machine.Keys().Available()) {
    machine.Host().OnKeyWait(machine);
    machine.CheckBreak();
  }
  return machine.Keys().Take();
}

std::uint8_t UpCase(std::uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 32) : c; }

void SetCursorShape(std::uint8_t first_line, std::uint8_t last_line) {
  CurrentMachine().Text().SetShape({first_line, last_line});
}
