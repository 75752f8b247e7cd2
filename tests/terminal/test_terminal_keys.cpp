#include <gtest/gtest.h>

#include "platform/host/terminal/keys.h"

namespace {

using platform::host::CtrlArrow;
using platform::host::PcKey;
using platform::host::TerminalKey;
using platform::host::TerminalKeyCodes;
using platform::host::TranslateTerminalCharacter;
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

TEST(TerminalKeys, CtrlArrowsAreTheCodesTheTerminalDescribes) {
  // Codes ncurses might hand out for the terminal's own Ctrl-Left/Right keys.
  const TerminalKeyCodes codes{1031, 1033};
  EXPECT_EQ(CtrlArrow(1031, codes), PcKey::kCtrlLeft);
  EXPECT_EQ(CtrlArrow(1033, codes), PcKey::kCtrlRight);
  EXPECT_EQ(CtrlArrow(1032, codes), std::nullopt);
  // -1 marks a key the terminal does not describe; no code may match it.
  const TerminalKeyCodes none;
  EXPECT_EQ(CtrlArrow(1031, none), std::nullopt);
  EXPECT_EQ(CtrlArrow(-1, none), std::nullopt);
}

}  // namespace
