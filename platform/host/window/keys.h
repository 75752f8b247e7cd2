// What a key pressed in the window means: a BIOS key code for the program,
// a user break, or a request of the emulator itself. Kept apart from the
// window so that it can be checked without a display.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/host/backend.h"

namespace platform::host {

struct KeyAction {
  enum class Kind { kNone, kChar, kExtended, kBreak, kCommand };
  Kind kind = Kind::kNone;
  std::uint8_t code = 0;  // character code (kChar) or scan code (kExtended)
  HostCommand command = HostCommand::kScreenshot;
  bool operator==(const KeyAction&) const = default;
};

// A key-down of an SDL key code with the SDL modifier state. Printable
// characters give kNone: they arrive as text input (TextInputCodes).
KeyAction TranslateKey(std::int32_t keycode, std::uint16_t modifiers);

// The code page 437 codes of typed UTF-8 text; characters the code page
// lacks are left out.
std::vector<std::uint8_t> TextInputCodes(std::string_view utf8);

}  // namespace platform::host
