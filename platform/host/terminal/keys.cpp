/*
 * Reads what ncurses has decoded and delivers it to an InputSink as PC key codes. ReadTerminalKeys
 * loops over stdscr, lets DropUnknownSequence swallow escape sequences that ncurses did not
 * recognise, and passes the rest to TranslateTerminalKey, which hands function keys on to
 * TranslateFunctionKey. The loop ends only at ERR or a user break, so stdscr must be set not to
 * wait for input for ever.
 */
#include "platform/host/terminal/keys.h"

#include <curses.h>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace platform::host {

namespace {

TerminalKey Char(std::uint8_t code) { return {TerminalKey::Kind::kChar, code}; }
TerminalKey Extended(std::uint8_t scan) { return {TerminalKey::Kind::kExtended, scan}; }

TerminalKey TranslateFunctionKey(int key, const TerminalKeyCodes& codes) {
  // Tested before the switch because these codes are known only at run time; the check for 0 or
  // more keeps a missing key's -1 from matching.
  if (key >= 0 && key == codes.ctrl_left) return Extended(kScanCtrlLeft);
  if (key >= 0 && key == codes.ctrl_right) return Extended(kScanCtrlRight);
  if (key >= KEY_F(1) && key <= KEY_F(10)) return Extended(static_cast<std::uint8_t>(kScanF1 + (key - KEY_F(1))));
  switch (key) {
    case KEY_LEFT: return Extended(kScanLeft);
    case KEY_RIGHT: return Extended(kScanRight);
    case KEY_UP: return Extended(kScanUp);
    case KEY_DOWN: return Extended(kScanDown);
    case KEY_HOME:
    case KEY_A1: return Extended(kScanHome);
    case KEY_END:
    case KEY_C1: return Extended(kScanEnd);
    case KEY_PPAGE:
    case KEY_A3: return Extended(kScanPgUp);
    case KEY_NPAGE:
    case KEY_C3: return Extended(kScanPgDn);
    case KEY_IC: return Extended(kScanIns);
    case KEY_DC: return Extended(kScanDel);
    case KEY_BTAB: return Extended(kScanShiftTab);
    case KEY_F(11): return Extended(kScanF11);
    case KEY_F(12): return Extended(kScanF12);
    case KEY_BACKSPACE: return Char(8);
    case KEY_ENTER: return Char(13);
    default: return {};
  }
}

// After an ESC: true when it began a key sequence the terminal does not
// describe, which is then read and dropped.
bool DropUnknownSequence() {
  wint_t next = 0;
  const int kind = wget_wch(stdscr, &next);
  // Nothing followed, so the ESC was a key of its own and is typed.
  if (kind == ERR) return false;
  if (kind == KEY_CODE_YES) {
    // Put back so that the next read returns it, after the ESC has been typed.
    ungetch(static_cast<int>(next));
    return false;
  }
  if (next == 'O') {
    wget_wch(stdscr, &next);
    return true;
  }
  if (next != '[') {
    unget_wch(static_cast<wchar_t>(next));
    return false;
  }
  // A control sequence runs to its final byte, 0x40 to 0x7E.
  for (int i = 0; i < 32 && wget_wch(stdscr, &next) == OK; ++i)
    if (next >= 0x40 && next <= 0x7E) break;
  // For ESC [ 1 ; 2 P the loop above takes 1, ; and 2 and stops after P, which is 0x50.
  return true;
}

}  // namespace

TerminalKey TranslateTerminalKey(bool function_key, std::uint32_t value, const TerminalKeyCodes& codes) {
  if (function_key) return TranslateFunctionKey(static_cast<int>(value), codes);
  switch (value) {
    case 0: return {};  // a 0 would start an extended key
    case '\n':
    case '\r': return Char(13);
    case 127: return Char(8);
    case 28: return {TerminalKey::Kind::kBreak, 0};
    default: break;
  }
  if (value < 128) return Char(static_cast<std::uint8_t>(value));
  // Only the upper half: the glyphs of the control codes must not type them.
  if (const auto code = UnicodeToCp437(static_cast<char32_t>(value)); code && *code >= 128) return Char(*code);
  return {};
}

bool ReadTerminalKeys(InputSink& sink, const TerminalKeyCodes& codes) {
  bool any = false;
  for (;;) {
    wint_t value = 0;
    const int kind = wget_wch(stdscr, &value);
    if (kind == ERR) return any;
    if (kind == KEY_CODE_YES && value == KEY_RESIZE) continue;
    // If the call gives false, the ESC itself goes on to be translated as character 27.
    if (kind == OK && value == 27 && DropUnknownSequence()) continue;
    const TerminalKey key = TranslateTerminalKey(kind == KEY_CODE_YES, static_cast<std::uint32_t>(value), codes);
    switch (key.kind) {
      case TerminalKey::Kind::kNone: continue;
      case TerminalKey::Kind::kChar: sink.Key(key.code); break;
      case TerminalKey::Kind::kExtended: sink.ExtendedKey(key.code); break;
      // Returns at once; keys still queued wait for the next call.
      case TerminalKey::Kind::kBreak: sink.UserBreak(); return true;
    }
    any = true;
  }
}

}  // namespace platform::host
