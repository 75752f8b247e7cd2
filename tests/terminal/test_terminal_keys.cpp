// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "backends/terminal/keys.h"

namespace {

using emu::AddPastedCharacter;
using emu::AfterEmulatorPrefix;
using emu::CtrlArrow;
using emu::HostCommand;
using emu::PasteReader;
using emu::TerminalKey;
using emu::TerminalKeyCodes;
using emu::TranslateTerminalCharacter;
using platform::PcKey;
using Kind = TerminalKey::Kind;

TerminalKey Char(std::uint8_t code) { return {Kind::kKey, {code, 0}}; }

TEST(TerminalKeys, CharactersBecomeTheWindowHostsBiosCodes) {
  const struct {
    const char* name;
    char32_t ch;
    TerminalKey expected;
  } cases[] = {
      {"letter", 'a', Char('a')},
      {"capital", 'Z', Char('Z')},
      {"space", ' ', Char(' ')},
      {"tilde", '~', Char('~')},
      {"enter as CR", '\r', Char(13)},
      {"enter as LF", '\n', Char(13)},
      {"backspace as ^H", 8, Char(8)},
      {"backspace as DEL", 127, Char(8)},
      {"tab", 9, Char(9)},
      {"esc", 27, Char(27)},
      {"ctrl-a", 1, Char(1)},
      {"ctrl-c is a key, not a break", 3, Char(3)},
      {"ctrl-z", 26, Char(26)},
      {"ctrl-backslash breaks", 28, {Kind::kBreak, {}}},
      {"ctrl-space gives nothing", 0, {}},
      {"e acute", U'é', Char(0x82)},
      {"box corner", U'╔', Char(0xC9)},
      {"no code page 437 glyph", U'€', {}},
      {"smiley glyph does not type ctrl-a", U'☺', {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TranslateTerminalCharacter(c.ch), c.expected) << c.name;
}

TEST(TerminalKeys, TheKeyAfterThePrefixIsTheEmulatorsAndThePrefixTwiceTypesItself) {
  const auto command = [](HostCommand c) { return TerminalKey{Kind::kCommand, {}, c}; };
  const struct {
    char32_t ch;
    TerminalKey expected;
  } cases[] = {
      {'s', command(HostCommand::kScreenshot)},
      {'r', command(HostCommand::kToggleRecording)},
      {'p', command(HostCommand::kTogglePause)},
      {'-', command(HostCommand::kSlower)},
      {'+', command(HostCommand::kFaster)},
      {29, Char(29)},
      {'S', {}},
      {'x', {}},
      {27, {}},
      {28, {}},  // not even the break key
  };
  for (const auto& c : cases) EXPECT_EQ(AfterEmulatorPrefix(c.ch), c.expected) << static_cast<int>(c.ch);
}

TEST(TerminalKeys, CtrlArrowsAreTheCodesTheTerminalDescribes) {
  // Codes ncurses might hand out for the terminal's own Ctrl-Left/Right keys.
  const TerminalKeyCodes codes{1031, 1033};
  EXPECT_EQ(CtrlArrow(1031, codes), platform::PcKey::kCtrlLeft);
  EXPECT_EQ(CtrlArrow(1033, codes), platform::PcKey::kCtrlRight);
  EXPECT_EQ(CtrlArrow(1032, codes), std::nullopt);
  // -1 marks a key the terminal does not describe; no code may match it.
  const TerminalKeyCodes none;
  EXPECT_EQ(CtrlArrow(1031, none), std::nullopt);
  EXPECT_EQ(CtrlArrow(-1, none), std::nullopt);
}

TEST(TerminalPaste, TextRunsUpToTheEndMarkerAndEscapesBeforeItAreText) {
  const struct {
    const char* name;
    std::u32string stream;   // as read after the start marker
    std::size_t ends_after;  // characters read when the paste is whole; 0: never
    std::string text;
  } cases[] = {
      {"empty", U"\033[201~", 6, ""},
      {"lines and non-ASCII", U"x=1\r\u00e9\033[201~", 11, "x=1\r\xC3\xA9"},
      {"an escape that is no end marker", U"\033[20~\033[201\033[201~", 16, "\033[20~\033[201"},
      {"stops at the first end marker", U"a\033[201~b", 7, "a"},
      {"cut off", U"ab\033[201", 0, "ab\033[201"},
  };
  for (const auto& c : cases) {
    PasteReader paste{true, {}};
    std::size_t ended = 0;
    for (std::size_t i = 0; i < c.stream.size() && ended == 0; ++i)
      if (AddPastedCharacter(paste, c.stream[i])) ended = i + 1;
    EXPECT_EQ(ended, c.ends_after) << c.name;
    EXPECT_EQ(paste.text, c.text) << c.name;
    EXPECT_EQ(paste.active, ended == 0) << c.name;
  }
}

}  // namespace
