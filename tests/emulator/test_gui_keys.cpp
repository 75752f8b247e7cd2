// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "emulator/command_line/key_script.h"
#include "emulator/gui/keys.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace emu {
namespace {

using Kind = KeyAction::Kind;

// Checks how window input turns into what the emulated program or the emulator itself receives.
// Key-downs go through TranslateKey with their modifiers and come back as a BIOS key, a break, a
// paste, an emulator command or nothing; printable characters take a second path, as UTF-8 text
// through TextInputCodes. The small helpers build inputs and expected results for the tables. One
// test joins both paths: it collects the keys they deliver and sends each through KeyScriptName
// and ParseKeyScript, so that a key written down by name types the same key again.
KeyAction Char(std::uint8_t code) { return {Kind::kKey, {code, 0}, {}}; }
// A code of 0 marks a key that has no character, and the scan code then tells which key it is.
KeyAction Ext(std::uint8_t scan) { return {Kind::kKey, {0, scan}, {}}; }
KeyAction Cmd(HostCommand command) { return {Kind::kCommand, {}, command}; }

WindowKey Pc(platform::PcKey key) { return {WindowKey::Kind::kPc, key}; }
WindowKey Keypad(platform::PcKey key) { return {WindowKey::Kind::kKeypad, key}; }
// Fields are filled by position: the number is the third, so the PC key before it is left at its
// default.
WindowKey F(int number) { return {WindowKey::Kind::kFunction, {}, number}; }
// A letter and a digit share the fourth field, and only the kind tells them apart.
WindowKey Letter(char letter) { return {WindowKey::Kind::kLetter, {}, 0, letter}; }
WindowKey Digit(char digit) { return {WindowKey::Kind::kDigit, {}, 0, digit}; }
constexpr WindowKey kOther{};
constexpr WindowKey kPrintScreen{WindowKey::Kind::kPrintScreen};
constexpr WindowKey kPause{WindowKey::Kind::kPause};

constexpr WindowModifiers kNone{};
constexpr WindowModifiers kCtrl{.ctrl = true};
constexpr WindowModifiers kAlt{.alt = true};
constexpr WindowModifiers kShift{.shift = true};
constexpr WindowModifiers kCtrlShift{.ctrl = true, .shift = true};
constexpr WindowModifiers kNumLock{.num_lock = true};
// Ctrl and Alt each turn a letter into a key of its own, but both together must give nothing.
constexpr WindowModifiers kCtrlAlt{.ctrl = true, .alt = true};
// Alt is set here as well, so alt_gr has to win over it: Alt with q gives scan 16, while the same
// letter with AltGr gives nothing and its character comes as text.
constexpr WindowModifiers kAltGr{.alt = true, .alt_gr = true};

// One row for each rule, with neighbours that differ in a single modifier: F9 alone is scan 67 for
// the program, with Ctrl it is a command, with Ctrl and Shift another command, and with Alt
// nothing. Scan codes are not one even run: F1 to F10 are 59 to 68, but F11 and F12 are 133 and
// 134.
TEST(WindowKeys, KeyDownsBecomeBiosCodesBreaksOrEmulatorCommands) {
  const struct {
    const char* name;
    WindowKey key;
    WindowModifiers modifiers;
    // Empty braces in a row stand for the default action, which is how a key that does nothing is
    // expected.
    KeyAction expected;
  } cases[] = {
      {"enter", Pc(platform::PcKey::kEnter), kNone, Char(13)},
      {"backspace", Pc(platform::PcKey::kBackspace), kNone, Char(8)},
      {"tab", Pc(platform::PcKey::kTab), kNone, Char(9)},
      {"shift-tab", Pc(platform::PcKey::kTab), kShift, Ext(platform::kScanShiftTab)},
      {"esc", Pc(platform::PcKey::kEsc), kNone, Char(27)},
      {"ctrl-a", Letter('a'), kCtrl, Char(1)},
      {"ctrl-z", Letter('z'), kCtrl, Char(26)},
      {"ctrl-c is a key", Letter('c'), kCtrl, Char(3)},
      {"left", Pc(platform::PcKey::kLeft), kNone, Ext(platform::kScanLeft)},
      {"shift-left", Pc(platform::PcKey::kLeft), kShift, Ext(platform::kScanLeft)},
      {"right", Pc(platform::PcKey::kRight), kNone, Ext(platform::kScanRight)},
      {"up", Pc(platform::PcKey::kUp), kNone, Ext(platform::kScanUp)},
      {"down", Pc(platform::PcKey::kDown), kNone, Ext(platform::kScanDown)},
      {"home", Pc(platform::PcKey::kHome), kNone, Ext(platform::kScanHome)},
      {"end", Pc(platform::PcKey::kEnd), kNone, Ext(platform::kScanEnd)},
      {"page up", Pc(platform::PcKey::kPgUp), kNone, Ext(platform::kScanPgUp)},
      {"page down", Pc(platform::PcKey::kPgDn), kNone, Ext(platform::kScanPgDn)},
      {"insert", Pc(platform::PcKey::kIns), kNone, Ext(platform::kScanIns)},
      {"delete", Pc(platform::PcKey::kDel), kNone, Ext(platform::kScanDel)},
      {"ctrl-left", Pc(platform::PcKey::kLeft), kCtrl, Ext(platform::kScanCtrlLeft)},
      {"ctrl-right", Pc(platform::PcKey::kRight), kCtrl, Ext(platform::kScanCtrlRight)},
      {"f1", F(1), kNone, Ext(59)},
      {"f5", F(5), kNone, Ext(63)},
      {"f10", F(10), kNone, Ext(68)},
      {"f11", F(11), kNone, Ext(133)},
      {"f12", F(12), kNone, Ext(134)},
      {"alt-f1 is nothing", F(1), kAlt, {}},
      // Keypad navigation only while Num Lock is off; with it on, digits come as text.
      {"keypad left", Keypad(platform::PcKey::kLeft), kNone, Ext(platform::kScanLeft)},
      {"keypad delete", Keypad(platform::PcKey::kDel), kNone, Ext(platform::kScanDel)},
      {"keypad with num lock", Keypad(platform::PcKey::kLeft), kNumLock, {}},
      {"ctrl-keypad left stays left", Keypad(platform::PcKey::kLeft), kCtrl, Ext(platform::kScanLeft)},
      // Printable keys arrive as text input instead.
      {"letter", Letter('a'), kNone, {}},
      {"shifted letter", Letter('a'), kShift, {}},
      {"ctrl-alt letter", Letter('a'), kCtrlAlt, {}},
      {"digit", Digit('1'), kNone, {}},
      {"ctrl digit", Digit('1'), kCtrl, {}},
      // Alt with a letter or digit as a PC keyboard sends it; AltGr types
      // the layout's character instead.
      {"alt-x", Letter('x'), kAlt, Ext(45)},
      {"alt-q", Letter('q'), kAlt, Ext(16)},
      {"alt-a", Letter('a'), kAlt, Ext(30)},
      {"alt-m", Letter('m'), kAlt, Ext(50)},
      {"alt-1", Digit('1'), kAlt, Ext(120)},
      {"alt-0", Digit('0'), kAlt, Ext(129)},
      {"altgr-q", Letter('q'), kAltGr, {}},
      {"altgr-2", Digit('2'), kAltGr, {}},
      {"shift-insert pastes", Pc(platform::PcKey::kIns), kShift, {Kind::kPaste, {}, {}}},
      {"other key", kOther, kCtrl, {}},
      // The emulator's own keys.
      {"alt-enter", Pc(platform::PcKey::kEnter), kAlt, Cmd(HostCommand::kToggleFullscreen)},
      {"ctrl-f5", F(5), kCtrl, Cmd(HostCommand::kScreenshot)},
      {"print screen", kPrintScreen, kNone, Cmd(HostCommand::kScreenshot)},
      {"ctrl-f7", F(7), kCtrl, Cmd(HostCommand::kToggleRecording)},
      {"alt-pause", kPause, kAlt, Cmd(HostCommand::kTogglePause)},
      {"ctrl-f11", F(11), kCtrl, Cmd(HostCommand::kSlower)},
      {"ctrl-f12", F(12), kCtrl, Cmd(HostCommand::kFaster)},
      {"ctrl-f6", F(6), kCtrl, Cmd(HostCommand::kFirstFrame)},
      {"ctrl-f8", F(8), kCtrl, Cmd(HostCommand::kNewestFrame)},
      {"ctrl-f9 held plays backwards", F(9), kCtrl, Cmd(HostCommand::kHoldBack)},
      {"ctrl-f10", F(10), kCtrl, Cmd(HostCommand::kFrameForward)},
      {"ctrl-shift-f9", F(9), kCtrlShift, Cmd(HostCommand::kSecondBack)},
      {"ctrl-shift-f10", F(10), kCtrlShift, Cmd(HostCommand::kSecondForward)},
      {"f9 alone is the program's", F(9), kNone, Ext(67)},
      {"alt-f9 is nothing", F(9), kAlt, {}},
      {"ctrl-f3 is nothing", F(3), kCtrl, {}},
      {"ctrl-pause breaks", kPause, kCtrl, {Kind::kBreak, {}, {}}},
      {"pause alone is nothing", kPause, kNone, {}},
  };
  for (const auto& c : cases) {
    const KeyAction got = TranslateKey(c.key, c.modifiers);
    // Code and scan are widened to int because an 8-bit value would be streamed as a character, so
    // that a wrong Enter would print a carriage return instead of 13.
    EXPECT_EQ(got, c.expected) << c.name << ": kind " << static_cast<int>(got.kind) << " code " << int{got.key.code}
                               << " scan " << int{got.key.scan};
  }
}

// No key may drop out of the script that replays a run.
TEST(WindowKeys, EveryKeyTheWindowDeliversHasAScriptNameThatTypesIt) {
  // The list takes in keys that give no BIOS key as well; the filter on the action's kind sorts
  // them out below, so a key that later starts to type something is covered without a change here.
  std::vector<WindowKey> keys = {kOther, kPrintScreen, kPause};
  for (const platform::PcKeyName& pc : platform::kPcKeys) keys.push_back(Pc(pc.key));
  // The same keys once more from the keypad, because Num Lock changes what those give.
  for (const platform::PcKeyName& pc : platform::kPcKeys) keys.push_back(Keypad(pc.key));
  for (int number = 1; number <= 12; ++number) keys.push_back(F(number));
  for (char letter = 'a'; letter <= 'z'; ++letter) keys.push_back(Letter(letter));
  for (char digit = '0'; digit <= '9'; ++digit) keys.push_back(Digit(digit));
  std::vector<platform::BiosKey> delivered;
  for (const WindowKey& key : keys)
    for (int bits = 0; bits < 32; ++bits) {
      // Each bit of the counter is one of the five modifiers, so 0 to 31 covers all 32
      // combinations; 5, for example, sets the first and the third. The flags are filled by
      // position, and a sixth one would stay off until the counter grew with it.
      const WindowModifiers modifiers{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0,
                                      (bits & 16) != 0};
      const KeyAction action = TranslateKey(key, modifiers);
      // Commands, breaks and pastes carry no key to name, so only BIOS keys are collected. One key
      // may be collected many times under different modifiers, which costs time but changes no
      // result.
      if (action.kind == Kind::kKey) delivered.push_back(action.key);
    }
  // Printable characters give nothing in the loop above, so they are added by the text path: each
  // code page character is written as UTF-8 and read back as the window would deliver it.
  for (int code = 0x20; code <= 0xFF; ++code) {
    std::string utf8;
    // The character is appended, so the string has to start empty in each round.
    platform::AppendUtf8(utf8, platform::Cp437ToUnicode(static_cast<std::uint8_t>(code)));
    for (const std::uint8_t typed : TextInputCodes(utf8)) delivered.push_back(platform::CharKey(typed));
  }
  // The round trip below would pass on an empty list. These keys, picked from the Alt, Ctrl,
  // Shift-Tab and text groups, prove that the list was really filled.
  for (const platform::BiosKey& key : {platform::AltKey('x'), platform::AltKey('0'), platform::CtrlLetter('c'),
                                       platform::Bios(platform::PcKey::kShiftTab), platform::CharKey(0xFF)})
    EXPECT_NE(std::find(delivered.begin(), delivered.end(), key), delivered.end()) << KeyScriptName(key);
  for (const platform::BiosKey& key : delivered) {
    const std::string name = KeyScriptName(key);
    const ScriptParse parse = ParseKeyScript(name);
    // A key without a name would give an empty script and so no items. The size has to be
    // asserted, not just expected, because the next line reads the first item.
    ASSERT_EQ(parse.items.size(), 1u) << "code " << int{key.code} << " scan " << int{key.scan} << " named '" << name
                                      << "' " << parse.error;
    EXPECT_EQ(std::get<ScriptKeys>(parse.items[0]), ScriptKeys{key}) << name;
  }
}

// What the code page lacks is dropped without a substitute and without losing its neighbours: ü
// followed by € gives 0x81 alone, and an emoji followed by x gives just x. Malformed bytes are
// treated the same way, so a sequence cut off after its first byte gives an empty list.
TEST(WindowKeys, TypedTextBecomesCodePage437WhereItHasTheCharacter) {
  const struct {
    // A hex escape in a literal runs on over every hex digit after it. The letters put behind such
    // bytes are x and q for that reason; an a after \x80 would be read as part of the escape.
    const char* utf8;
    std::vector<std::uint8_t> codes;
  } cases[] = {
      {"a", {'a'}},
      {"1.5e3", {'1', '.', '5', 'e', '3'}},
      {" ", {' '}},
      {"\xC3\xA9", {0x82}},              // é
      {"\xC3\xBC\xE2\x82\xAC", {0x81}},  // ü, then € which the code page lacks
      {"\xE2\x96\x91", {0xB0}},          // ░
      {"\xCF\x80", {0xE3}},              // π
      {"\xF0\x9F\x98\x80x", {'x'}},      // an emoji has no code
      {"\xC3", {}},                      // cut off
      {"\x80q", {'q'}},                  // a stray continuation byte
  };
  for (const auto& c : cases) EXPECT_EQ(TextInputCodes(c.utf8), c.codes) << c.utf8;
}

}  // namespace
}  // namespace emu
