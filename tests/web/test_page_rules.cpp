// SPDX-License-Identifier: GPL-3.0-or-later
// The page's own rules, which need no browser: how KeyboardEvent.key values
// become the PC's keys, and how a URL query becomes the host's options.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "backends/web/dom_keys.h"
#include "backends/web/query_options.h"

using emu::DomKeyActions;
using emu::DomWindowKey;
using emu::HostCommand;
using emu::KeyAction;
using emu::ParseQuery;
using emu::ScriptKeys;
using emu::TranslateKeyRelease;
using emu::WindowModifiers;
using platform::AltKey;
using platform::Bios;
using platform::BiosKey;
using platform::CharKey;
using platform::CtrlLetter;
using platform::FunctionKey;
using platform::PcKey;

namespace {

// Wraps a PC key as the action expected when a key is passed on to the program. The command field
// is value-initialised because it plays no part in a key action.
KeyAction Key(platform::BiosKey key) { return {KeyAction::Kind::kKey, key, {}}; }
// The counterpart for chords the host acts on itself: here the key field is the one left
// value-initialised.
KeyAction Command(HostCommand command) { return {KeyAction::Kind::kCommand, {}, command}; }

// The flags are positional: Ctrl first, Alt second, Shift third. The fourth is false in each of
// these constants, so no case in this file exercises it.
constexpr WindowModifiers kNone{};
constexpr WindowModifiers kShift{false, false, true, false};
constexpr WindowModifiers kCtrl{true, false, false, false};
constexpr WindowModifiers kAlt{false, true, false, false};
constexpr WindowModifiers kCtrlShift{true, false, true, false};
// Ctrl and Alt set together stand for AltGr, so a character typed with this pair must come out as
// plain text and not as a Ctrl or Alt chord.
constexpr WindowModifiers kAltGr{true, true, false, false};

// One key press and the complete list of actions it must yield, in order. An empty list means the
// press is ignored, which differs from a list holding one empty action.
struct KeyCase {
  const char* key;
  WindowModifiers modifiers;
  std::vector<KeyAction> actions;
};

}  // namespace

// Function keys are accepted from F1 to F12 only: F0 and F13 give nothing, while a bare "F" is the
// letter. Chords the host claims win over the PC key, so Ctrl+F5 yields the screenshot command
// alone. Ctrl with either "Pause" or "Cancel" is a break, but "Cancel" without Ctrl does nothing
// and Alt+Pause toggles the pause.
TEST(PageKeys, BrowserKeyNamesBecomeThePcKeysTheWindowGives) {
  const KeyCase cases[] = {
      {"Enter", kNone, {Key(platform::Bios(platform::PcKey::kEnter))}},
      {"Escape", kNone, {Key(platform::Bios(platform::PcKey::kEsc))}},
      {"Backspace", kNone, {Key(platform::Bios(platform::PcKey::kBackspace))}},
      {"Tab", kShift, {Key(platform::Bios(platform::PcKey::kShiftTab))}},
      {"ArrowLeft", kCtrl, {Key(platform::Bios(platform::PcKey::kCtrlLeft))}},
      {"ArrowDown", kNone, {Key(platform::Bios(platform::PcKey::kDown))}},
      {"PageDown", kNone, {Key(platform::Bios(platform::PcKey::kPgDn))}},
      {"Delete", kNone, {Key(platform::Bios(platform::PcKey::kDel))}},
      {"F1", kNone, {Key(platform::FunctionKey(1))}},
      {"F12", kNone, {Key(platform::FunctionKey(12))}},
      {"F13", kNone, {}},
      {"F0", kNone, {}},
      {"F", kNone, {Key(platform::CharKey('F'))}},
      {"F5", kCtrl, {Command(HostCommand::kScreenshot)}},
      {"Enter", kAlt, {Command(HostCommand::kToggleFullscreen)}},
      {"Pause", kCtrl, {{KeyAction::Kind::kBreak, {}, {}}}},
      {"Cancel", kCtrl, {{KeyAction::Kind::kBreak, {}, {}}}},
      {"Pause", kAlt, {Command(HostCommand::kTogglePause)}},
      {"Cancel", kNone, {}},
      // The moves through the frames, as in the window.
      {"F9", kCtrl, {Command(HostCommand::kHoldBack)}},
      {"F10", kCtrl, {Command(HostCommand::kFrameForward)}},
      {"F9", kCtrlShift, {Command(HostCommand::kSecondBack)}},
      {"F8", kCtrl, {Command(HostCommand::kNewestFrame)}},
  };
  // The whole vector is compared, so an extra action fails as surely as a missing one.
  for (const auto& c : cases) EXPECT_EQ(DomKeyActions(c.key, c.modifiers), c.actions) << c.key;
}

// The page hears the end of a held F9 as the window does.
TEST(PageKeys, TheReleaseOfF9EndsPlayingBackwards) {
  // A release takes two steps: the browser's name becomes a window key, which the release rule
  // then translates. A release that means nothing gives a default KeyAction, here for F10 and for
  // a letter, whereas an ignored press gives an empty list.
  EXPECT_EQ(TranslateKeyRelease(DomWindowKey("F9")), Command(HostCommand::kReleaseBack));
  EXPECT_EQ(TranslateKeyRelease(DomWindowKey("F10")), KeyAction{});
  EXPECT_EQ(TranslateKeyRelease(DomWindowKey("a")), KeyAction{});
}

// Text arrives as UTF-8 and leaves as one code page byte: the two bytes C3 A9 become 0x82. A
// character outside the code page, an empty name, or a multi-letter name that isn't a known key,
// such as "Dead", yields nothing and is never typed letter by letter. Ctrl+x gives the same code
// whichever case the browser reports, and Ctrl+1 gives none.
TEST(PageKeys, CharactersTypeTheirCodePageCodesAndCtrlLettersTheirControlCodes) {
  const KeyCase cases[] = {
      {"7", kNone, {Key(platform::CharKey('7'))}},
      {".", kNone, {Key(platform::CharKey('.'))}},
      {"A", kShift, {Key(platform::CharKey('A'))}},
      {"x", kCtrl, {Key(platform::CtrlLetter('x'))}},
      {"X", kCtrl, {Key(platform::CtrlLetter('x'))}},
      {"\xC3\xA9", kNone, {Key(platform::CharKey(0x82))}},  // é
      {"@", kAltGr, {Key(platform::CharKey('@'))}},         // AltGr holds Ctrl and Alt
      {"1", kCtrl, {}},
      {"a", kAlt, {Key(platform::AltKey('a'))}},  // 0 and the key's scan code, as from a PC keyboard
      {"\xE2\x82\xAC", kNone, {}},                // € is not in the code page
      {"Dead", kNone, {}},
      {"Shift", kShift, {}},
      {"Unidentified", kNone, {}},
      {"", kNone, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(DomKeyActions(c.key, c.modifiers), c.actions) << c.key;
}

// Pairs are taken in order, so adapter=cga followed by adapter=ega ends as EGA.
TEST(PageQuery, ThePageOptionsTakeTheCommandLinesMeaningsAndShortNamesAndTheLastOneCounts) {
  const auto parsed = ParseQuery({{"adapter", "cga"}, {"fps", "30"}, {"keys", "1 2<Enter>"}, {"adapter", "ega"}});
  // ASSERT rather than EXPECT, because the lines below dereference the options, which hold nothing
  // after a refusal.
  ASSERT_TRUE(parsed.options) << parsed.message;
  EXPECT_EQ(parsed.options->adapter, platform::Adapter::kEga);
  EXPECT_EQ(parsed.options->fps, 30);
  EXPECT_EQ(parsed.options->keys, "1 2<Enter>");
  // The keys text is kept as written and also parsed into a script: "1 2<Enter>" makes four items,
  // since the blank is itself a typed key and the bracketed name is a single one.
  const std::vector<emu::ScriptItem> typed{ScriptKeys{platform::CharKey('1')}, ScriptKeys{platform::CharKey(' ')},
                                           ScriptKeys{platform::CharKey('2')},
                                           ScriptKeys{platform::Bios(platform::PcKey::kEnter)}};
  EXPECT_EQ(parsed.script, typed);

  // Names shortened as the command line takes them.
  const auto shortened = ParseQuery({{"ad", "ega64"}, {"fp", "0"}, {"k", "<Esc>"}});
  ASSERT_TRUE(shortened.options) << shortened.message;
  EXPECT_EQ(shortened.options->adapter, platform::Adapter::kEga64);
  // Zero is the lowest rate allowed and must survive as 0 instead of falling back to the default
  // of 60.
  EXPECT_EQ(shortened.options->fps, 0);
  EXPECT_EQ(shortened.options->keys, "<Esc>");

  // An empty query is valid: it leaves the defaults in place and types nothing.
  const auto empty = ParseQuery({});
  ASSERT_TRUE(empty.options);
  EXPECT_EQ(empty.options->adapter, platform::Adapter::kVga);
  EXPECT_EQ(empty.options->fps, 60);
  EXPECT_TRUE(empty.script.empty());
}

// A refusal leaves the options empty and carries the exact message. A short name is resolved
// before it is judged, so "vi" is refused as video. An exact name beats a longer one it begins, so
// "record" is accepted as a name while "rec" is ambiguous. "adapters" overshoots its option and is
// unknown. Line breaks in a name are escaped, which keeps the message on one line, and a good fps
// does not save a query with an unknown colour.
TEST(PageQuery, RefusalsAreOneLineAndRunNothing) {
  const struct {
    std::vector<std::pair<std::string, std::string>> query;
    const char* message;
  } cases[] = {
      {{{"video", "window"}}, "nebulor: video is an option of the command line only"},
      {{{"record", "a.gif"}}, "nebulor: record is an option of the command line only"},
      {{{"record-format", "gif"}}, "nebulor: record-format is an option of the command line only"},
      {{{"scale", "2"}}, "nebulor: scale is an option of the command line only"},
      {{{"pictures", "/tmp"}}, "nebulor: pictures is an option of the command line only"},
      {{{"fullscreen", ""}}, "nebulor: fullscreen is an option of the command line only"},
      {{{"keys", "@/etc/passwd"}}, "nebulor: keys=@FILE works on the command line only"},
      {{{"help", ""}}, "nebulor: help is an option of the command line only"},
      {{{"vi", "window"}}, "nebulor: video is an option of the command line only"},
      {{{"fps", "30"}, {"colour", "red"}}, "nebulor: unknown option 'colour'"},
      {{{"", "1"}}, "nebulor: unknown option ''"},
      {{{"adapters", "ega"}}, "nebulor: unknown option 'adapters'"},
      {{{"x\ny\r<script>", "1"}}, "nebulor: unknown option 'x\\ny\\x0d<script>'"},
      {{{"f", "30"}}, "nebulor: option 'f' is ambiguous: fullscreen, fps"},
      {{{"rec", "a.gif"}}, "nebulor: option 'rec' is ambiguous: record, record-format"},
      {{{"k", "@/etc/passwd"}}, "nebulor: keys=@FILE works on the command line only"},
      {{{"fps", "1001"}}, "nebulor: fps= takes a whole number from 0 to 1000, not '1001'"},
      {{{"fp", ""}}, "nebulor: fps= takes a whole number from 0 to 1000, not ''"},
      {{{"adapter", "tandy"}},
       "nebulor: adapter= takes vga, ega, ega64, mcga, cga, ega-mono, hercules, pc3270 or none, not 'tandy'"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseQuery(c.query);
    EXPECT_FALSE(parsed.options) << c.message;
    EXPECT_EQ(parsed.message, c.message);
  }
  // The position counts from 1: in "12<Bogus>" the bracket that opens the bad name is the third
  // character. The rest of the wording is left open, apart from the prefix and the single line.
  const auto script = ParseQuery({{"keys", "12<Bogus>"}});
  EXPECT_FALSE(script.options);
  EXPECT_TRUE(script.message.starts_with("nebulor: ")) << script.message;
  EXPECT_NE(script.message.find("position 3"), std::string::npos) << script.message;
  EXPECT_EQ(script.message.find('\n'), std::string::npos) << script.message;
}
