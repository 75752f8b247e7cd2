/*
 * Checks the two ways keyboard input reaches the program from an SDL window. Key-down events go
 * through TranslateKey, which yields a character, an extended scan code, a break, a host command
 * or nothing; typed text goes through TextInputCodes, which yields code page bytes. The two must
 * not overlap: a printable key gives nothing as a key-down, since it comes again as text and would
 * otherwise be typed twice.
 */
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "platform/host/window/keys.h"
#include "platform/keyboard.h"

namespace platform::host {
namespace {

using Kind = KeyAction::Kind;

// The modifiers are a mask of SDL's KMOD bits, which tell left from right. An expected value of {}
// is a default KeyAction, meaning the key-down is ignored.
struct KeyCase {
  SDL_Keycode key;
  std::uint16_t modifiers;
  KeyAction expected;
};

KeyAction Char(std::uint8_t code) { return {Kind::kChar, code, {}}; }
KeyAction Ext(std::uint8_t scan) { return {Kind::kExtended, scan, {}}; }
KeyAction Cmd(HostCommand command) { return {Kind::kCommand, 0, command}; }

// Ctrl with a letter gives its place in the alphabet, so a is 1, c is 3 and z is 26, with either
// Ctrl key. F1 to F10 run from 59 to 68, but F11 and F12 jump to 133 and 134. Shift leaves the
// left arrow unchanged, whereas it turns Tab into an extended key. A Ctrl chord with no meaning,
// such as Ctrl+F3, gives nothing rather than the plain key.
TEST(WindowKeys, KeyDownsBecomeBiosCodesBreaksOrEmulatorCommands) {
  const KeyCase cases[] = {
      {SDLK_RETURN, KMOD_NONE, Char(13)},
      {SDLK_KP_ENTER, KMOD_NONE, Char(13)},
      {SDLK_BACKSPACE, KMOD_NONE, Char(8)},
      {SDLK_TAB, KMOD_NONE, Char(9)},
      {SDLK_TAB, KMOD_LSHIFT, Ext(kScanShiftTab)},
      {SDLK_ESCAPE, KMOD_NONE, Char(27)},
      {SDLK_a, KMOD_LCTRL, Char(1)},
      {SDLK_z, KMOD_RCTRL, Char(26)},
      {SDLK_c, KMOD_LCTRL, Char(3)},
      {SDLK_LEFT, KMOD_NONE, Ext(kScanLeft)},
      {SDLK_LEFT, KMOD_LSHIFT, Ext(kScanLeft)},
      {SDLK_RIGHT, KMOD_NONE, Ext(kScanRight)},
      {SDLK_UP, KMOD_NONE, Ext(kScanUp)},
      {SDLK_DOWN, KMOD_NONE, Ext(kScanDown)},
      {SDLK_HOME, KMOD_NONE, Ext(kScanHome)},
      {SDLK_END, KMOD_NONE, Ext(kScanEnd)},
      {SDLK_PAGEUP, KMOD_NONE, Ext(kScanPgUp)},
      {SDLK_PAGEDOWN, KMOD_NONE, Ext(kScanPgDn)},
      {SDLK_INSERT, KMOD_NONE, Ext(kScanIns)},
      {SDLK_DELETE, KMOD_NONE, Ext(kScanDel)},
      {SDLK_LEFT, KMOD_LCTRL, Ext(kScanCtrlLeft)},
      {SDLK_RIGHT, KMOD_RCTRL, Ext(kScanCtrlRight)},
      {SDLK_F1, KMOD_NONE, Ext(59)},
      {SDLK_F5, KMOD_NONE, Ext(63)},
      {SDLK_F10, KMOD_NONE, Ext(68)},
      {SDLK_F11, KMOD_NONE, Ext(133)},
      {SDLK_F12, KMOD_NONE, Ext(134)},
      // Keypad navigation only while Num Lock is off; with it on, digits come as text.
      {SDLK_KP_4, KMOD_NONE, Ext(kScanLeft)},
      {SDLK_KP_PERIOD, KMOD_NONE, Ext(kScanDel)},
      {SDLK_KP_4, KMOD_NUM, {}},
      // Printable keys arrive as text input instead.
      {SDLK_a, KMOD_NONE, {}},
      {SDLK_a, KMOD_LSHIFT, {}},
      {SDLK_SPACE, KMOD_NONE, {}},
      {SDLK_a, KMOD_LCTRL | KMOD_LALT, {}},
      // The emulator's own keys.
      {SDLK_RETURN, KMOD_LALT, Cmd(HostCommand::kToggleFullscreen)},
      {SDLK_F5, KMOD_LCTRL, Cmd(HostCommand::kScreenshot)},
      {SDLK_PRINTSCREEN, KMOD_NONE, Cmd(HostCommand::kScreenshot)},
      {SDLK_F7, KMOD_RCTRL, Cmd(HostCommand::kToggleRecording)},
      {SDLK_PAUSE, KMOD_LALT, Cmd(HostCommand::kTogglePause)},
      {SDLK_F11, KMOD_LCTRL, Cmd(HostCommand::kHalveFps)},
      {SDLK_F12, KMOD_LCTRL, Cmd(HostCommand::kDoubleFps)},
      {SDLK_F3, KMOD_LCTRL, {}},
      {SDLK_PAUSE, KMOD_LCTRL, {Kind::kBreak, 0, {}}},
      {SDLK_PAUSE, KMOD_NONE, {}},
  };
  for (const KeyCase& c : cases) {
    const KeyAction got = TranslateKey(c.key, c.modifiers);
    // The code is printed through int because a byte-sized type would stream as a character, often
    // an invisible one.
    EXPECT_EQ(got, c.expected) << "key " << c.key << " with modifiers " << c.modifiers << ": kind "
                               << static_cast<int>(got.kind) << " code " << int{got.code};
  }
}

// Characters without a code are dropped and the rest kept, so ü followed by € leaves 0x81 alone.
// Malformed UTF-8 is skipped the same way: a lead byte cut off at the end gives nothing, and a
// stray continuation byte does not swallow the q after it. When adding cases, remember that a hex
// escape takes in every hex digit that follows; x and q end it, but a letter from a to f would
// not.
TEST(WindowKeys, TypedTextBecomesCodePage437WhereItHasTheCharacter) {
  const struct {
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
}  // namespace platform::host
