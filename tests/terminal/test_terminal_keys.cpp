#include <curses.h>
#include <gtest/gtest.h>

#include "platform/host/terminal/keys.h"
#include "platform/keyboard.h"

namespace {

using platform::host::TerminalKey;
using platform::host::TerminalKeyCodes;
using platform::host::TranslateTerminalKey;
using Kind = TerminalKey::Kind;

// Codes ncurses might hand out for the terminal's own Ctrl-Left/Right keys.
constexpr TerminalKeyCodes kCodes{KEY_MAX + 7, KEY_MAX + 9};

struct Case {
  const char* name;
  bool function_key;
  std::uint32_t value;
  TerminalKey expected;
};

TEST(TerminalKeys, TranslateToTheWindowHostsBiosCodes) {
  const Case cases[] = {
      {"letter", false, 'a', {Kind::kChar, 'a'}},
      {"capital", false, 'Z', {Kind::kChar, 'Z'}},
      {"space", false, ' ', {Kind::kChar, ' '}},
      {"tilde", false, '~', {Kind::kChar, '~'}},
      {"enter as CR", false, '\r', {Kind::kChar, 13}},
      {"enter as LF", false, '\n', {Kind::kChar, 13}},
      {"keypad enter", true, KEY_ENTER, {Kind::kChar, 13}},
      {"backspace as ^H", false, 8, {Kind::kChar, 8}},
      {"backspace as DEL", false, 127, {Kind::kChar, 8}},
      {"backspace key", true, KEY_BACKSPACE, {Kind::kChar, 8}},
      {"tab", false, 9, {Kind::kChar, 9}},
      {"esc", false, 27, {Kind::kChar, 27}},
      {"ctrl-a", false, 1, {Kind::kChar, 1}},
      {"ctrl-c is a key, not a break", false, 3, {Kind::kChar, 3}},
      {"ctrl-z", false, 26, {Kind::kChar, 26}},
      {"ctrl-backslash breaks", false, 28, {Kind::kBreak, 0}},
      {"ctrl-space gives nothing", false, 0, {}},
      {"e acute", false, U'é', {Kind::kChar, 0x82}},
      {"box corner", false, U'╔', {Kind::kChar, 0xC9}},
      {"no code page 437 glyph", false, U'€', {}},
      {"smiley glyph does not type ctrl-a", false, U'☺', {}},
      {"left", true, KEY_LEFT, {Kind::kExtended, platform::kScanLeft}},
      {"right", true, KEY_RIGHT, {Kind::kExtended, platform::kScanRight}},
      {"up", true, KEY_UP, {Kind::kExtended, platform::kScanUp}},
      {"down", true, KEY_DOWN, {Kind::kExtended, platform::kScanDown}},
      {"home", true, KEY_HOME, {Kind::kExtended, platform::kScanHome}},
      {"keypad home", true, KEY_A1, {Kind::kExtended, platform::kScanHome}},
      {"end", true, KEY_END, {Kind::kExtended, platform::kScanEnd}},
      {"keypad end", true, KEY_C1, {Kind::kExtended, platform::kScanEnd}},
      {"page up", true, KEY_PPAGE, {Kind::kExtended, platform::kScanPgUp}},
      {"page down", true, KEY_NPAGE, {Kind::kExtended, platform::kScanPgDn}},
      {"insert", true, KEY_IC, {Kind::kExtended, platform::kScanIns}},
      {"delete", true, KEY_DC, {Kind::kExtended, platform::kScanDel}},
      {"shift-tab", true, KEY_BTAB, {Kind::kExtended, platform::kScanShiftTab}},
      {"ctrl-left", true, KEY_MAX + 7, {Kind::kExtended, platform::kScanCtrlLeft}},
      {"ctrl-right", true, KEY_MAX + 9, {Kind::kExtended, platform::kScanCtrlRight}},
      {"f1", true, KEY_F(1), {Kind::kExtended, 59}},
      {"f5", true, KEY_F(5), {Kind::kExtended, 63}},
      {"f10", true, KEY_F(10), {Kind::kExtended, 68}},
      {"f11", true, KEY_F(11), {Kind::kExtended, 133}},
      {"f12", true, KEY_F(12), {Kind::kExtended, 134}},
      {"f13 has no PC key", true, KEY_F(13), {}},
      {"resize is no key", true, KEY_RESIZE, {}},
      {"mouse is no key", true, KEY_MOUSE, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TranslateTerminalKey(c.function_key, c.value, kCodes), c.expected) << c.name;
  }
}

TEST(TerminalKeys, TerminalWithoutCtrlArrowsLeavesOtherCodesAlone) {
  // -1 marks a key the terminal does not describe; no code may match it.
  const TerminalKeyCodes none;
  EXPECT_EQ(TranslateTerminalKey(true, KEY_MAX + 7, none), TerminalKey{});
  EXPECT_EQ(TranslateTerminalKey(true, static_cast<std::uint32_t>(-1), none), TerminalKey{});
  EXPECT_EQ(TranslateTerminalKey(true, KEY_LEFT, none), (TerminalKey{Kind::kExtended, platform::kScanLeft}));
}

}  // namespace
