/*
 * Translates window keyboard input into key actions and CP437 codes. It works along two paths:
 * TranslateKey handles keys that have a fixed meaning or a modifier, and TextInputCodes handles
 * typed text. A key that TranslateKey gives an empty action for is left to the text path. The
 * order of tests in TranslateKey matters, as earlier cases take keys that later ones would also
 * match.
 */
#include "platform/host/window/keys.h"

#include <SDL_keycode.h>

#include <optional>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace platform::host {

namespace {

KeyAction Char(std::uint8_t code) { return {KeyAction::Kind::kChar, code, {}}; }
KeyAction Extended(std::uint8_t scan) { return {KeyAction::Kind::kExtended, scan, {}}; }
KeyAction Command(HostCommand command) { return {KeyAction::Kind::kCommand, 0, command}; }

// Keys that mean the same with or without Shift (and, on the keypad, only
// while Num Lock is off: with it on the digits arrive as text).
std::optional<std::uint8_t> NavigationScan(SDL_Keycode key, bool num_lock) {
  switch (key) {
    case SDLK_LEFT: return kScanLeft;
    case SDLK_RIGHT: return kScanRight;
    case SDLK_UP: return kScanUp;
    case SDLK_DOWN: return kScanDown;
    case SDLK_HOME: return kScanHome;
    case SDLK_END: return kScanEnd;
    case SDLK_PAGEUP: return kScanPgUp;
    case SDLK_PAGEDOWN: return kScanPgDn;
    case SDLK_INSERT: return kScanIns;
    case SDLK_DELETE: return kScanDel;
    default: break;
  }
  // The keys above are matched first, so Num Lock affects the keypad alone.
  if (num_lock) return std::nullopt;
  switch (key) {
    case SDLK_KP_4: return kScanLeft;
    case SDLK_KP_6: return kScanRight;
    case SDLK_KP_8: return kScanUp;
    case SDLK_KP_2: return kScanDown;
    case SDLK_KP_7: return kScanHome;
    case SDLK_KP_1: return kScanEnd;
    case SDLK_KP_9: return kScanPgUp;
    case SDLK_KP_3: return kScanPgDn;
    case SDLK_KP_0: return kScanIns;
    case SDLK_KP_PERIOD: return kScanDel;
    default: return std::nullopt;
  }
}

KeyAction FunctionKey(int number, bool ctrl, bool alt) {
  // Ctrl alone selects host commands; with Alt held, or Ctrl on a key not listed, a function key
  // does nothing.
  if (ctrl && !alt) {
    switch (number) {
      case 5: return Command(HostCommand::kScreenshot);
      case 7: return Command(HostCommand::kToggleRecording);
      case 11: return Command(HostCommand::kHalveFps);
      case 12: return Command(HostCommand::kDoubleFps);
      default: return {};
    }
  }
  if (ctrl || alt) return {};
  // F1 to F10 have consecutive scan codes, so F3 is kScanF1 + 2; F11 and F12 have constants of
  // their own.
  if (number <= 10) return Extended(static_cast<std::uint8_t>(kScanF1 + number - 1));
  return Extended(number == 11 ? kScanF11 : kScanF12);
}

}  // namespace

KeyAction TranslateKey(std::int32_t keycode, std::uint16_t modifiers) {
  // Each KMOD mask covers both the left and the right key.
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const SDL_Keycode key = keycode;
  if (key >= SDLK_F1 && key <= SDLK_F12) return FunctionKey(key - SDLK_F1 + 1, ctrl, alt);
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return alt ? Command(HostCommand::kToggleFullscreen) : Char(13);
    case SDLK_PRINTSCREEN: return Command(HostCommand::kScreenshot);
    case SDLK_PAUSE:
      if (ctrl) return {KeyAction::Kind::kBreak, 0, {}};
      return alt ? Command(HostCommand::kTogglePause) : KeyAction{};
    case SDLK_BACKSPACE: return Char(8);
    case SDLK_TAB: return shift ? Extended(kScanShiftTab) : Char(9);
    case SDLK_ESCAPE: return Char(27);
    default: break;
  }
  // Must come before NavigationScan, which ignores Ctrl and would report a plain arrow.
  if (ctrl && (key == SDLK_LEFT || key == SDLK_RIGHT))
    return Extended(key == SDLK_LEFT ? kScanCtrlLeft : kScanCtrlRight);
  if (const auto scan = NavigationScan(key, (modifiers & KMOD_NUM) != 0)) return Extended(*scan);
  // Ctrl with a letter gives its control code: A is 1, C is 3, Z is 26.
  if (ctrl && !alt && key >= SDLK_a && key <= SDLK_z) return Char(static_cast<std::uint8_t>(key - SDLK_a + 1));
  return {};
}

std::vector<std::uint8_t> TextInputCodes(std::string_view utf8) {
  std::vector<std::uint8_t> codes;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto [ch, length] = DecodeUtf8(utf8, i);
    i += length > 0 ? length : 1;  // a stray or cut-off byte stands for no character
    // Control characters are dropped here; Enter, Tab, Backspace and Escape come from
    // TranslateKey.
    if (length == 0 || ch < 0x20 || ch == 0x7F) continue;
    // A character with no CP437 code is left out, so the result can be shorter than the text, or
    // empty.
    if (const auto code = UnicodeToCp437(ch)) codes.push_back(*code);
  }
  return codes;
}

}  // namespace platform::host
