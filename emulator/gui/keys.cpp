// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/gui/keys.h"

#include "platform/cp437.h"

namespace emu {

namespace {

// Translates the window's key events into actions through plain functions that share no state. A
// key-down is sorted by its kind; function keys and PC keys go on to helpers that weigh the
// modifiers, while a key-up matters for F9 alone. Typed text takes a separate path, from UTF-8 to
// code page 437 bytes, so a key that gives no action here may still type a character.
KeyAction Key(platform::BiosKey key) { return {KeyAction::Kind::kKey, key, {}}; }
KeyAction Key(platform::PcKey key) { return Key(platform::Bios(key)); }
KeyAction Command(HostCommand command) { return {KeyAction::Kind::kCommand, {}, command}; }

// The moves through the frames sit together at F6 to F10; Shift makes a
// step one second.
KeyAction Function(int number, const WindowModifiers& modifiers) {
  // Ctrl without Alt is kept for the emulator's own commands: Ctrl+F1 to Ctrl+F4 give no action
  // instead of reaching the program.
  if (modifiers.ctrl && !modifiers.alt) {
    switch (number) {
      case 5: return Command(HostCommand::kScreenshot);
      case 6: return Command(HostCommand::kFirstFrame);
      case 7: return Command(HostCommand::kToggleRecording);
      case 8: return Command(HostCommand::kNewestFrame);
      // Without Shift this starts a hold that lasts until TranslateKeyRelease reports F9 let go.
      case 9: return Command(modifiers.shift ? HostCommand::kSecondBack : HostCommand::kHoldBack);
      case 10: return Command(modifiers.shift ? HostCommand::kSecondForward : HostCommand::kFrameForward);
      case 11: return Command(HostCommand::kSlower);
      case 12: return Command(HostCommand::kFaster);
      default: return {};
    }
  }
  // Shift is not tested from here on, so Shift+F3 gives the program the same key as F3.
  if (modifiers.ctrl || modifiers.alt) return {};
  return Key(platform::FunctionKey(number));
}

KeyAction PcKeyAction(platform::PcKey key, const WindowModifiers& modifiers) {
  switch (key) {
    case platform::PcKey::kEnter: return modifiers.alt ? Command(HostCommand::kToggleFullscreen) : Key(key);
    case platform::PcKey::kIns: return modifiers.shift ? KeyAction{KeyAction::Kind::kPaste, {}, {}} : Key(key);
    case platform::PcKey::kTab: return Key(modifiers.shift ? platform::PcKey::kShiftTab : key);
    case platform::PcKey::kLeft: return Key(modifiers.ctrl ? platform::PcKey::kCtrlLeft : key);
    case platform::PcKey::kRight: return Key(modifiers.ctrl ? platform::PcKey::kCtrlRight : key);
    default: return Key(key);  // the same with or without Shift
  }
}

}  // namespace

KeyAction TranslateKey(const WindowKey& key, const WindowModifiers& modifiers) {
  switch (key.kind) {
    case WindowKey::Kind::kOther: return {};
    case WindowKey::Kind::kPc: return PcKeyAction(key.pc, modifiers);
    // With Num Lock on the keypad's digits arrive as text.
    case WindowKey::Kind::kKeypad: return modifiers.num_lock ? KeyAction{} : Key(key.pc);
    case WindowKey::Kind::kFunction: return Function(key.number, modifiers);
    case WindowKey::Kind::kLetter:
      // Ctrl with Alt is no control letter: it falls through to the digits' case, where the test
      // for Ctrl turns it into kNone.
      if (modifiers.ctrl && !modifiers.alt) return Key(platform::CtrlLetter(key.letter));
      [[fallthrough]];
    case WindowKey::Kind::kDigit:
      return modifiers.alt && !modifiers.alt_gr && !modifiers.ctrl ? Key(platform::AltKey(key.letter)) : KeyAction{};
    case WindowKey::Kind::kPrintScreen: return Command(HostCommand::kScreenshot);
    case WindowKey::Kind::kPause:
      // Ctrl is tested first, so Ctrl+Alt+Pause is a break and not a pause.
      if (modifiers.ctrl) return {KeyAction::Kind::kBreak, {}, {}};
      return modifiers.alt ? Command(HostCommand::kTogglePause) : KeyAction{};
  }
  return {};
}

KeyAction TranslateKeyRelease(const WindowKey& key) {
  // A plain F9 gives this command on release too, since the modifiers of the key-down are not
  // known here.
  if (key.kind == WindowKey::Kind::kFunction && key.number == 9) return Command(HostCommand::kReleaseBack);
  return {};
}

std::vector<std::uint8_t> TextInputCodes(std::string_view utf8) {
  std::vector<std::uint8_t> codes;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto [ch, length] = platform::DecodeUtf8(utf8, i);
    i += length > 0 ? length : 1;  // a stray or cut-off byte stands for no character
    // A zero length is tested only after i has moved on, so a bad byte cannot stall the loop.
    if (length == 0 || ch < 0x20 || ch == 0x7F) continue;
    if (const auto code = platform::UnicodeToCp437(ch)) codes.push_back(*code);
  }
  return codes;
}

}  // namespace emu
