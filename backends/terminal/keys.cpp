// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/terminal/keys.h"

#include "platform/cp437.h"

namespace emu {

namespace {

// Turns terminal input into BIOS keys, emulator commands or a user break. Ordinary characters, the
// character after the prefix, and the key codes known only at run time each have their own
// function. None of them keeps state: the caller remembers whether the prefix was typed. An empty
// result means that the input is dropped.
TerminalKey Key(platform::BiosKey key) { return {TerminalKey::Kind::kKey, key}; }

}  // namespace

std::optional<platform::PcKey> CtrlArrow(int key_code, const TerminalKeyCodes& codes) {
  if (key_code < 0) return std::nullopt;  // -1 marks a key the terminal lacks
  if (key_code == codes.ctrl_left) return platform::PcKey::kCtrlLeft;
  if (key_code == codes.ctrl_right) return platform::PcKey::kCtrlRight;
  return std::nullopt;
}

TerminalKey TranslateTerminalCharacter(char32_t ch) {
  switch (ch) {
    case 0: return {};  // a 0 would start an extended key
    // Enter is accepted as either character, so it does not matter whether the terminal layer
    // turns a return into a newline.
    case '\n':
    case '\r': return Key(platform::Bios(platform::PcKey::kEnter));
    // Many terminals send 127 for Backspace; a plain 8 passes through CharKey below.
    case 127: return Key(platform::Bios(platform::PcKey::kBackspace));
    case 28: return {TerminalKey::Kind::kBreak, {}};
    default: break;
  }
  // ASCII has the same numbers on the PC, so 'A' goes through as 65 without a table lookup.
  if (ch < 128) return Key(platform::CharKey(static_cast<std::uint8_t>(ch)));
  // Only the upper half: the glyphs of the control codes must not type them.
  if (const auto code = platform::UnicodeToCp437(ch); code && *code >= 128) return Key(platform::CharKey(*code));
  return {};
}

TerminalKey AfterEmulatorPrefix(char32_t ch) {
  const auto command = [](HostCommand c) { return TerminalKey{TerminalKey::Kind::kCommand, {}, c}; };
  switch (ch) {
    case 's': return command(HostCommand::kScreenshot);
    case 'r': return command(HostCommand::kToggleRecording);
    case 'p': return command(HostCommand::kTogglePause);
    case '-': return command(HostCommand::kSlower);
    case '+': return command(HostCommand::kFaster);
    case ',': return command(HostCommand::kFrameBack);
    case '.': return command(HostCommand::kFrameForward);
    case '<': return command(HostCommand::kSecondBack);
    case '>': return command(HostCommand::kSecondForward);
    case '0': return command(HostCommand::kFirstFrame);
    case '$': return command(HostCommand::kNewestFrame);
    case 'b': return command(HostCommand::kTogglePlayBack);
    // The decoder takes the first prefix for itself, so typing it twice is how code 29 reaches the
    // program.
    case kEmulatorPrefix: return Key(platform::CharKey(static_cast<std::uint8_t>(kEmulatorPrefix)));
    default: return {};
  }
}

}  // namespace emu
