// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/paste.h"

using namespace emu;

// Turns pasted UTF-8 text into keys and compares the key list and two counts: what no key can
// type, and control codes dropped on purpose. The rows are independent calls of KeysOfPastedText,
// and the row's name labels a failure.
TEST(Paste, TextBecomesTheKeysThatTypeItAndWhatNoKeyTypesIsCounted) {
  const platform::BiosKey enter = platform::Bios(platform::PcKey::kEnter);
  const platform::BiosKey tab = platform::Bios(platform::PcKey::kTab);
  const platform::BiosKey backspace = platform::Bios(platform::PcKey::kBackspace);
  const struct {
    const char* name;
    // Some literals are split, as in "\xFF" "a", because a hex escape takes in every hex digit
    // that follows and "a" is one.
    std::string utf8;
    // CharKey takes a position in the code page, not a Unicode value: é, bytes C3 A9, is expected
    // as 130.
    std::vector<platform::BiosKey> keys;
    // Malformed bytes count singly: C0 8D, ED A0 80 and F4 90 80 80 make 2 + 3 + 4 = 9.
    std::size_t left_out;
    std::size_t controls = 0;
  } cases[] = {
      {"nothing", "", {}, 0},
      {"plain",
       "x=1.5",
       {platform::CharKey('x'), platform::CharKey('='), platform::CharKey('1'), platform::CharKey('.'),
        platform::CharKey('5')},
       0},
      {"every line break is one Enter",
       "a\r\nb\nc\rd\r\r\n",
       {platform::CharKey('a'), enter, platform::CharKey('b'), enter, platform::CharKey('c'), enter,
        platform::CharKey('d'), enter, enter},
       0},
      {"tab", "\t", {tab}, 0},
      {"upper half",
       "\xC3\xA9\xC2\xBD\xE2\x96\x91",
       {platform::CharKey(130), platform::CharKey(171), platform::CharKey(176)},
       0},
      {"not in the code page",
       "\xE2\x82\xAC\xE4\xB8\xAD"
       "a",
       {platform::CharKey('a')},
       2},
      {"control glyphs", "\xE2\x98\xBA\xE2\x8C\x82", {}, 2},
      {"backspace as BS and as DEL",
       "\b\b7\n\x7F",
       {backspace, backspace, platform::CharKey('7'), enter, backspace},
       0},
      {"control codes, C1 among them",
       "\x01\x1B"
       "a\xC2\x85\x07",
       {platform::CharKey('a')},
       0,
       4},
      // Each byte of a sequence UTF-8 forbids counts alone: an overlong CR
      // must not press Enter.
      {"overlong, surrogate and beyond U+10FFFF", "\xC0\x8D\n\xED\xA0\x80\xF4\x90\x80\x80", {enter}, 9},
      {"bytes that are not UTF-8",
       "\xFF"
       "a\xC3",
       {platform::CharKey('a')},
       2},
  };
  for (const auto& c : cases) {
    const PastedKeys pasted = KeysOfPastedText(c.utf8);
    EXPECT_EQ(pasted.keys, c.keys) << c.name;
    EXPECT_EQ(pasted.left_out, c.left_out) << c.name;
    EXPECT_EQ(pasted.controls, c.controls) << c.name;
  }
}
