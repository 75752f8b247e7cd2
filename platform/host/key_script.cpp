/*
 * Turns key script text into a list of items in one pass from left to right, and turns a single
 * key back into script text. Plain characters are decoded from UTF-8 and mapped to code page 437;
 * a '<' starts a directive, a break or a named key with an optional repeat count. Parsing and
 * printing share one table of names. The first mistake discards the items gathered so far, so a
 * caller gets the whole script or none of it, and must look at the error text to tell a failure
 * from an empty script.
 */
#include "platform/host/key_script.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace platform::host {

namespace {

constexpr ScriptKey Char(std::uint8_t code) { return {code, 0}; }
// A zero code marks an extended key, which its scan code then identifies. ParseKeyScript and
// KeyScriptName both rely on no character key having code 0.
constexpr ScriptKey Ext(std::uint8_t scan) { return {0, scan}; }

// Names are matched exactly, including case. The size is written out and must grow with the table:
// a size too large would leave entries with an empty name, which <> would then match.
constexpr std::array<std::pair<std::string_view, ScriptKey>, 31> kNamedKeys{{
    {"Enter", Char(13)},
    {"Esc", Char(27)},
    {"Tab", Char(9)},
    {"BS", Char(8)},
    {"Space", Char(32)},
    {"lt", Char('<')},
    {"S-Tab", Ext(kScanShiftTab)},
    {"Left", Ext(kScanLeft)},
    {"Right", Ext(kScanRight)},
    {"Up", Ext(kScanUp)},
    {"Down", Ext(kScanDown)},
    {"Home", Ext(kScanHome)},
    {"End", Ext(kScanEnd)},
    {"PgUp", Ext(kScanPgUp)},
    {"PgDn", Ext(kScanPgDn)},
    {"Ins", Ext(kScanIns)},
    {"Del", Ext(kScanDel)},
    {"C-Left", Ext(kScanCtrlLeft)},
    {"C-Right", Ext(kScanCtrlRight)},
    {"F1", Ext(kScanF1)},
    {"F2", Ext(kScanF1 + 1)},
    {"F3", Ext(kScanF1 + 2)},
    {"F4", Ext(kScanF1 + 3)},
    {"F5", Ext(kScanF1 + 4)},
    {"F6", Ext(kScanF1 + 5)},
    {"F7", Ext(kScanF1 + 6)},
    {"F8", Ext(kScanF1 + 7)},
    {"F9", Ext(kScanF1 + 8)},
    {"F10", Ext(kScanF10)},
    {"F11", Ext(kScanF11)},
    {"F12", Ext(kScanF12)},
}};

// A repeated key is stored as that many separate items, so this limit bounds the memory one
// bracket can take. A wait is a single item whatever its count.
constexpr int kMaxRepeat = 100000;
constexpr int kMaxWait = 100000000;

std::optional<ScriptKey> NamedKey(std::string_view name) {
  for (const auto& [text, key] : kNamedKeys)
    if (text == name) return key;
  // Control letters are computed rather than listed: C-c gives 'c' - 'a' + 1 = 3. Only lower-case
  // letters count, and C-m gives 13, the same key as Enter.
  if (name.size() == 3 && name[0] == 'C' && name[1] == '-' && name[2] >= 'a' && name[2] <= 'z')
    return Char(static_cast<std::uint8_t>(name[2] - 'a' + 1));
  return std::nullopt;
}

std::optional<int> Number(std::string_view text, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text, so "12x", an empty text and a value too large for int
  // are all refused.
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > high) return std::nullopt;
  return value;
}

}  // namespace

ScriptParse ParseKeyScript(std::string_view script) {
  ScriptParse parse;
  const auto fail = [&](std::size_t at, const std::string& what) {
    parse.items.clear();
    // Positions count bytes from 1, so a character of two bytes moves the next position on by two.
    parse.error = "key script, position " + std::to_string(at + 1) + ": " + what;
    return parse;
  };
  std::size_t at = 0;
  while (at < script.size()) {
    const char c = script[at];
    // Line breaks only lay out the script; typing one takes <Enter>.
    if (c == '\n' || c == '\r') {
      ++at;
      continue;
    }
    if (c != '<') {
      const auto [ch, length] = DecodeUtf8(script, at);
      if (length == 0) return fail(at, "not UTF-8 text");
      const auto code = UnicodeToCp437(ch);
      // Code 0 is refused because it would read as an extended key.
      if (!code || *code == 0) return fail(at, "a character the PC keyboard cannot type");
      parse.items.emplace_back(Char(*code));
      at += length;
      continue;
    }
    // The first '>' ends the bracket, so a file name cannot contain one.
    const std::size_t close = script.find('>', at);
    if (close == std::string_view::npos) return fail(at, "'<' without a closing '>' (type '<' as <lt>)");
    const std::string_view inside = script.substr(at + 1, close - at - 1);
    // Only the first space splits, so <shot my file.png> keeps "my file.png" as its argument.
    const std::size_t space = inside.find(' ');
    if (space != std::string_view::npos) {
      const std::string_view directive = inside.substr(0, space);
      const std::string_view argument = inside.substr(space + 1);
      if (directive == "wait") {
        const auto polls = Number(argument, kMaxWait);
        if (!polls) return fail(at, "<wait N> needs a whole number of polls");
        parse.items.emplace_back(ScriptWait{*polls});
      } else if (directive == "shot" || directive == "text") {
        if (argument.empty()) return fail(at, "<" + std::string(directive) + " FILE> needs a file name");
        if (directive == "shot")
          parse.items.emplace_back(ScriptShot{std::string(argument)});
        else
          parse.items.emplace_back(ScriptText{std::string(argument)});
      } else {
        return fail(at, "unknown directive <" + std::string(inside) + ">");
      }
    } else if (inside == "break") {
      parse.items.emplace_back(ScriptBreak{});
    } else {
      const std::size_t star = inside.find('*');
      const std::string_view name = inside.substr(0, star);
      int repeat = 1;
      if (star != std::string_view::npos) {
        // <Enter*9> reads 9 here. A count of 0 is accepted and adds no item, though the key name
        // must still be a known one.
        const auto count = Number(inside.substr(star + 1), kMaxRepeat);
        if (!count) return fail(at, "<" + std::string(name) + "*N> needs a whole number N");
        repeat = *count;
      }
      const auto key = NamedKey(name);
      if (!key) return fail(at, "unknown key <" + std::string(inside) + ">");
      parse.items.insert(parse.items.end(), static_cast<std::size_t>(repeat), *key);
    }
    at = close + 1;
  }
  return parse;
}

// The table is searched first, so code 13 prints as <Enter> and not as <C-m>. Space is passed over
// there and comes out as a plain blank, while '<' has to print as <lt> to be parsed back.
std::string KeyScriptName(const ScriptKey& key) {
  for (const auto& [text, named] : kNamedKeys)
    if (named == key && text != "Space") return "<" + std::string(text) + ">";
  if (key.code >= 1 && key.code <= 26) return std::string("<C-") + static_cast<char>('a' + key.code - 1) + ">";
  if (key.code == 0) return "";  // an extended key no script name types
  std::string text;
  AppendUtf8(text, Cp437ToUnicode(key.code));
  return text;
}

}  // namespace platform::host
