// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/terminal/keys.h"

#include <curses.h>

#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace emu {

namespace {

TerminalKey Key(platform::BiosKey key) { return {TerminalKey::Kind::kKey, key}; }

// The PC key for one of ncurses' key codes.
std::optional<platform::PcKey> CursesKey(int key) {
  switch (key) {
    case KEY_LEFT: return platform::PcKey::kLeft;
    case KEY_RIGHT: return platform::PcKey::kRight;
    case KEY_UP: return platform::PcKey::kUp;
    case KEY_DOWN: return platform::PcKey::kDown;
    case KEY_HOME:
    case KEY_A1: return platform::PcKey::kHome;
    case KEY_END:
    case KEY_C1: return platform::PcKey::kEnd;
    case KEY_PPAGE:
    case KEY_A3: return platform::PcKey::kPgUp;
    case KEY_NPAGE:
    case KEY_C3: return platform::PcKey::kPgDn;
    case KEY_IC: return platform::PcKey::kIns;
    case KEY_DC: return platform::PcKey::kDel;
    case KEY_BTAB: return platform::PcKey::kShiftTab;
    case KEY_BACKSPACE: return platform::PcKey::kBackspace;
    case KEY_ENTER: return platform::PcKey::kEnter;
    default: return std::nullopt;
  }
}

TerminalKey TranslateFunctionKey(int key, const TerminalKeyCodes& codes) {
  if (const auto arrow = CtrlArrow(key, codes)) return Key(platform::Bios(*arrow));
  if (key >= KEY_F(1) && key <= KEY_F(12)) return Key(platform::FunctionKey(key - KEY_F(0)));
  if (const auto pc = CursesKey(key)) return Key(platform::Bios(*pc));
  return {};
}

constexpr std::string_view kPasteEnd = "\033[201~";

// What an ESC began.
enum class Escape { kKey, kDropped, kPaste };

// After an ESC: kKey when it stands alone, kPaste when it began a paste,
// kDropped when it began a key sequence the terminal does not describe,
// which is then read and dropped.
Escape ReadAfterEscape() {
  wint_t next = 0;
  const int kind = wget_wch(stdscr, &next);
  if (kind == ERR) return Escape::kKey;
  if (kind == KEY_CODE_YES) {
    ungetch(static_cast<int>(next));
    return Escape::kKey;
  }
  if (next == 'O') {
    wget_wch(stdscr, &next);
    return Escape::kDropped;
  }
  if (next != '[') {
    unget_wch(static_cast<wchar_t>(next));
    return Escape::kKey;
  }
  // A control sequence runs to its final byte, 0x40 to 0x7E.
  std::u32string sequence;
  for (int i = 0; i < 32 && wget_wch(stdscr, &next) == OK; ++i) {
    sequence += static_cast<char32_t>(next);
    if (next >= 0x40 && next <= 0x7E) break;
  }
  return sequence == U"200~" ? Escape::kPaste : Escape::kDropped;
}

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
    case '\n':
    case '\r': return Key(platform::Bios(platform::PcKey::kEnter));
    case 127: return Key(platform::Bios(platform::PcKey::kBackspace));
    case 28: return {TerminalKey::Kind::kBreak, {}};
    default: break;
  }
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
    case kEmulatorPrefix: return Key(platform::CharKey(static_cast<std::uint8_t>(kEmulatorPrefix)));
    default: return {};
  }
}

bool AddPastedCharacter(PasteReader& paste, char32_t ch) {
  platform::AppendUtf8(paste.text, ch);
  if (!paste.text.ends_with(kPasteEnd)) return false;
  paste.text.resize(paste.text.size() - kPasteEnd.size());
  paste.active = false;
  return true;
}

bool ReadTerminalKeys(InputSink& sink, const TerminalKeyCodes& codes, PasteReader& paste, EmulatorPrefix& prefix) {
  bool any = false;
  for (;;) {
    wint_t value = 0;
    const int kind = wget_wch(stdscr, &value);
    if (kind == ERR) return any;
    if (kind == KEY_CODE_YES && value == KEY_RESIZE) continue;
    if (paste.active) {
      // A key code inside a paste is text ncurses took for a key: no
      // character of it can be typed.
      if (kind == OK && AddPastedCharacter(paste, static_cast<char32_t>(value))) {
        sink.Paste(paste.text);
        paste.text.clear();
        any = true;
      }
      continue;
    }
    if (kind == OK && value == 27) {
      const Escape escape = ReadAfterEscape();
      if (escape == Escape::kPaste) paste.active = true;
      if (escape != Escape::kKey) continue;
    }
    TerminalKey key;
    if (prefix.typed) {
      prefix.typed = false;
      if (kind == OK) key = AfterEmulatorPrefix(static_cast<char32_t>(value));
    } else if (kind == OK && value == kEmulatorPrefix) {
      prefix.typed = true;
      continue;
    } else {
      key = kind == KEY_CODE_YES ? TranslateFunctionKey(static_cast<int>(value), codes)
                                 : TranslateTerminalCharacter(static_cast<char32_t>(value));
    }
    switch (key.kind) {
      case TerminalKey::Kind::kNone: continue;
      case TerminalKey::Kind::kKey: sink.Key(key.key); break;
      case TerminalKey::Kind::kCommand: sink.Command(key.command); break;
      case TerminalKey::Kind::kBreak: sink.UserBreak(); return true;
    }
    any = true;
  }
}

}  // namespace emu
