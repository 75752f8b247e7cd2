// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "emulator/command_line/key_script.h"

using namespace emu;

namespace {

// Checks the key script text format in both directions. Scripts go through ParseKeyScript, which
// gives a list of items, such as keys with a repeat count, waits and file directives, or an error
// text and no items. The other way, KeyScriptName spells one key and KeyScriptWriter a sequence of
// keys and idle polls, and the result is parsed again and held against the keys that went in.
// Items stands between the tests and the parser wherever a script must parse.
constexpr platform::BiosKey Char(int code) { return platform::CharKey(static_cast<std::uint8_t>(code)); }
constexpr platform::BiosKey Ext(int scan) { return platform::ExtendedKey(static_cast<std::uint8_t>(scan)); }
constexpr ScriptKeys Typed(platform::BiosKey key, int count = 1) { return {key, count}; }

// Expects instead of asserting, since a fatal assertion cannot be used in a function that returns
// a value. After a failed parse the list comes back empty, so callers check its size before they
// index it.
std::vector<ScriptItem> Items(std::string_view script) {
  const ScriptParse parse = ParseKeyScript(script);
  EXPECT_EQ(parse.error, "") << script;
  return parse.items;
}

}  // namespace

// Each script must give exactly one item, even where its text is several bytes long: é is two
// bytes in UTF-8 but one key, 0x82.
TEST(KeyScript, EveryKeyName) {
  const struct {
    const char* script;
    platform::BiosKey key;
  } cases[] = {
      {"<Enter>", Char(13)},
      {"<Esc>", Char(27)},
      {"<Tab>", Char(9)},
      {"<S-Tab>", Ext(15)},
      {"<BS>", Char(8)},
      {"<Left>", Ext(75)},
      {"<Right>", Ext(77)},
      {"<Up>", Ext(72)},
      {"<Down>", Ext(80)},
      {"<Home>", Ext(71)},
      {"<End>", Ext(79)},
      {"<PgUp>", Ext(73)},
      {"<PgDn>", Ext(81)},
      {"<Ins>", Ext(82)},
      {"<Del>", Ext(83)},
      {"<C-Left>", Ext(115)},
      {"<C-Right>", Ext(116)},
      {"<C-a>", Char(1)},
      {"<C-c>", Char(3)},
      {"<C-z>", Char(26)},
      {"<F1>", Ext(59)},
      {"<F10>", Ext(68)},
      {"<F11>", Ext(133)},
      {"<F12>", Ext(134)},
      {"<Space>", Char(32)},
      {"<lt>", Char('<')},
      {"a", Char('a')},
      {">", Char('>')},
      {"é", Char(0x82)},
      {"░", Char(0xB0)},
      // Alt keys as the PC keyboard sends them: 0, then the key's scan code.
      {"<A-q>", Ext(16)},
      {"<A-p>", Ext(25)},
      {"<A-a>", Ext(30)},
      {"<A-l>", Ext(38)},
      {"<A-x>", Ext(45)},
      {"<A-z>", Ext(44)},
      {"<A-m>", Ext(50)},
      {"<A-1>", Ext(120)},
      {"<A-9>", Ext(128)},
      {"<A-0>", Ext(129)},
  };
  for (const auto& c : cases) {
    const auto items = Items(c.script);
    ASSERT_EQ(items.size(), 1u) << c.script;
    // std::get throws if the item is a directive and not keys, so an item of the wrong kind fails
    // the test too.
    EXPECT_EQ(std::get<ScriptKeys>(items[0]), Typed(c.key)) << c.script;
  }
}

TEST(KeyScript, NamesAreReadInAnyCaseButPlainLettersKeepTheirs) {
  const struct {
    const char* script;
    // Equal keys written one after another stay separate items of count 1; only a written *N gives
    // a higher count. Both move directives share one type, told apart by sign: <BACK 3> is -3 and
    // <Forward 5> is 5.
    std::vector<ScriptItem> items;
  } cases[] = {
      {"<enter><ENTER><eNtEr>", {Typed(Char(13)), Typed(Char(13)), Typed(Char(13))}},
      {"<ESC><esc>", {Typed(Char(27)), Typed(Char(27))}},
      {"<c-a><C-A><C-a><c-A>", {Typed(Char(1)), Typed(Char(1)), Typed(Char(1)), Typed(Char(1))}},
      {"<a-x><A-X><a-0>", {Typed(Ext(45)), Typed(Ext(45)), Typed(Ext(129))}},
      {"<C-Z><c-left><C-RIGHT><s-tab><f12><pgdn>",
       {Typed(Char(26)), Typed(Ext(115)), Typed(Ext(116)), Typed(Ext(15)), Typed(Ext(134)), Typed(Ext(81))}},
      {"<SPACE><LT><Lt>", {Typed(Char(32)), Typed(Char('<')), Typed(Char('<'))}},
      {"<enter*2>", {Typed(Char(13), 2)}},
      {"<WAIT 3><Shot f.png><TEXT t.txt><BREAK>",
       {ScriptWait{3}, ScriptShot{"f.png"}, ScriptText{"t.txt"}, ScriptBreak{}}},
      {"<BACK 3><Forward 5><PAUSE><back 0>", {ScriptMove{-3}, ScriptMove{5}, ScriptPause{}, ScriptMove{0}}},
      {"Aa", {Typed(Char('A')), Typed(Char('a'))}},
  };
  for (const auto& c : cases) EXPECT_EQ(Items(c.script), c.items) << c.script;
}

// The line break after <Enter*3> must leave no item, so a script can be split over lines.
// <Up*2><Up> stays two items and is not merged into a count of 3.
TEST(KeyScript, RepeatsDirectivesAndLineBreaks) {
  const auto items = Items("1<Enter*3>\n<wait 300><shot f.png><text t.txt><break><Up*2><Up>");
  const std::vector<ScriptItem> expected = {Typed(Char('1')),    Typed(Char(13), 3),  ScriptWait{300},
                                            ScriptShot{"f.png"}, ScriptText{"t.txt"}, ScriptBreak{},
                                            Typed(Ext(72), 2),   Typed(Ext(72))};
  EXPECT_EQ(items, expected);
  // A repeat of zero leaves no item at all, not one with a count of 0.
  EXPECT_TRUE(Items("<Enter*0>").empty());
  EXPECT_TRUE(Items("").empty());
}

// A repeat is held as its count: a short script of huge repeats is a short
// list, at the largest counts the parser takes.
TEST(KeyScript, RepeatsTakeNoMoreRoomThanTheirText) {
  std::string script;
  for (int i = 0; i < 150; ++i) script += "<Enter*1000000000><wait 1000000000>";
  // The two directives are 18 and 17 characters, so 150 pairs make 5250.
  ASSERT_EQ(script.size(), 5250u);
  const auto items = Items(script);
  // Two items for each of the 150 pairs, which puts the last Enter at 298 and the last wait at
  // 299. Laid out press by press, the same script would be 150 billion keys.
  ASSERT_EQ(items.size(), 300u);
  EXPECT_EQ(std::get<ScriptKeys>(items[298]), Typed(Char(13), 1000000000));
  EXPECT_EQ(std::get<ScriptWait>(items[299]), ScriptWait{1000000000});
}

// Positions count from 1 and point at the '<' that opens a faulty name, not at the bad character
// inside it: in x<Enter*> the fault is at 2. The counts are tried just past their limit, at
// 1000000001, and below zero.
TEST(KeyScript, MalformedScriptsNameThePositionOfTheFault) {
  const struct {
    const char* script;
    // Only the beginning of the message is compared, so a row may stop early and leave the rest of
    // the wording free to change.
    const char* error_start;
  } cases[] = {
      {"ab<Foo>", "key script, position 3: unknown key <Foo>"},
      {"<Enter", "key script, position 1: '<' without a closing '>'"},
      {"x<Enter*>", "key script, position 2:"},
      {"<Enter*-1>", "key script, position 1:"},
      {"<Enter*1000000001>", "key script, position 1: <Enter*N> needs a whole number N up to 1000000000"},
      {"<wait 1000000001>", "key script, position 1: <wait N> needs a whole number of polls up to 1000000000"},
      {"<wait>", "key script, position 1: unknown key <wait>"},
      {"<wait x>", "key script, position 1: <wait N> needs"},
      {"<back -1>", "key script, position 1: <back N> needs a whole number of frames up to 1000000000"},
      {"<forward 1000000001>", "key script, position 1: <forward N> needs a whole number of frames"},
      {"<back>", "key script, position 1: unknown key <back>"},
      {"<pause 3>", "key script, position 1: unknown directive <pause 3>"},
      {"<wait -5>", "key script, position 1: <wait N> needs"},
      {"<shot >", "key script, position 1: <shot FILE> needs"},
      {"<jump 3>", "key script, position 1: unknown directive"},
      {"<C-1>", "key script, position 1: unknown key"},
      {"<C-[>", "key script, position 1: unknown key"},
      {"<A-!>", "key script, position 1: unknown key"},
      {"ab€", "key script, position 3: a character the PC keyboard cannot type"},
      {"a\xff", "key script, position 2: not UTF-8"},
      // What the script holds is shown escaped: the error stays one line.
      {"<Enter\n9>", "key script, position 1: unknown key <Enter\\n9>"},
      {"<jump \x1b>", "key script, position 1: unknown directive <jump \\x1b>"},
  };
  for (const auto& c : cases) {
    const ScriptParse parse = ParseKeyScript(c.script);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the message begins with the expected text.
    EXPECT_EQ(parse.error.rfind(c.error_start, 0), 0u) << c.script << " gave: " << parse.error;
    // A fault discards the keys read before it as well: ab<Foo> must not leave a and b behind to
    // be typed.
    EXPECT_TRUE(parse.items.empty()) << c.script;
  }
}

TEST(KeyScript, NamesParseBackToTheSameKey) {
  // Starts at 1 because a code of 0 marks an extended key; those are named by scan code and tried
  // below.
  for (int code = 1; code < 256; ++code) {
    const platform::BiosKey key = Char(code);
    const auto items = Items(KeyScriptName(key));
    ASSERT_EQ(items.size(), 1u) << code;
    EXPECT_EQ(std::get<ScriptKeys>(items[0]), Typed(key)) << code << " named " << KeyScriptName(key);
  }
  // Scans that have a name, since one without would parse to no items. F1 to F10 are tried at
  // their two ends, 59 and 68.
  std::vector<int> scans = {15, 59, 68, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83, 115, 116, 133, 134};
  // The three letter rows hold 10, 9 and 7 keys, 26 in all, with gaps between their scan codes,
  // hence one loop for each row.
  for (int scan = 16; scan <= 25; ++scan) scans.push_back(scan);  // Alt with the letter rows
  for (int scan = 30; scan <= 38; ++scan) scans.push_back(scan);
  for (int scan = 44; scan <= 50; ++scan) scans.push_back(scan);
  for (int scan = 120; scan <= 129; ++scan) scans.push_back(scan);  // Alt with the digits
  for (const int scan : scans) {
    const auto items = Items(KeyScriptName(Ext(scan)));
    ASSERT_EQ(items.size(), 1u) << scan;
    EXPECT_EQ(std::get<ScriptKeys>(items[0]), Typed(Ext(scan)));
  }
}

// What the writer makes of keys and idle polls, and that it parses back to
// the same keys.
TEST(KeyScriptWriter, RunsOfANamedKeyBecomeOneRepeat) {
  // kNoName has no spelling in a script, so the writer has to leave it out.
  constexpr platform::BiosKey kEnter = Char(13), kUp = Ext(72), kNoName = Ext(0xff);
  const struct {
    std::vector<std::variant<platform::BiosKey, long long>> typed;  // keys and idle polls
    // Things that leave no text must not break a run: a wait of 0 or a nameless key between two
    // Enters still gives <Enter*2>, while a wait of 5 splits them. A plain letter has no repeat
    // form, so two a's are written as aa. A wait above the parser's limit is cut up: 2500000001 is
    // twice 1000000000 and then 500000001.
    const char* text;
  } cases[] = {
      {{kEnter}, "<Enter>"},
      {{kEnter, kEnter, kEnter}, "<Enter*3>"},
      {{kEnter, kEnter, kUp, kEnter}, "<Enter*2><Up><Enter>"},
      {{kEnter, 0LL, kEnter}, "<Enter*2>"},
      {{kEnter, 5LL, kEnter}, "<Enter><wait 5><Enter>"},
      {{Char('a'), Char('a'), Char('<'), Char('<')}, "aa<lt*2>"},
      {{kEnter, kNoName, kEnter}, "<Enter*2>"},
      {{2500000001LL}, "<wait 1000000000><wait 1000000000><wait 500000001>"},
  };
  for (const auto& c : cases) {
    // A new writer for each case, because it carries the run it is collecting from one key to the
    // next.
    KeyScriptWriter writer;
    std::vector<ScriptItem> expected;
    for (const auto& step : c.typed) {
      if (const auto* key = std::get_if<platform::BiosKey>(&step)) {
        writer.Key(*key);
        if (!KeyScriptName(*key).empty()) expected.emplace_back(Typed(*key));
      } else {
        // Waits are not added to the expected keys; the comparison of the text is what checks
        // them.
        writer.Wait(std::get<long long>(step));
      }
    }
    // Text is asked for again below, so reading it must not use up what was written, and it has to
    // include a run still open at the end.
    EXPECT_EQ(writer.Text(), c.text);
    // Parsed back, with each repeat and wait laid out one by one.
    std::vector<ScriptItem> keys;
    // A repeat of 3 becomes three entries of count 1, the form in which the expected keys were
    // listed. This takes room for each press, so the repeats in the table have to stay small.
    for (const ScriptItem& item : Items(writer.Text()))
      if (const auto* typed = std::get_if<ScriptKeys>(&item)) keys.insert(keys.end(), typed->count, Typed(typed->key));
    EXPECT_EQ(keys, expected) << c.text;
  }
}
