// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "backends/terminal/input_decoder.h"
#include "backends/terminal/keys.h"

namespace {

using emu::AfterEmulatorPrefix;
using emu::CtrlArrow;
using emu::HostCommand;
using emu::TerminalInputDecoder;
using emu::TerminalKey;
using emu::TerminalKeyCodes;
using emu::TranslateTerminalCharacter;
using platform::PcKey;
using Kind = TerminalKey::Kind;

// Checks the way from terminal input to keys, pastes and emulator commands. The first tests call
// translation functions that keep no state; the rest drive TerminalInputDecoder, whose result
// depends on what came before. The decoder is given characters, keys the terminal describes and
// word that the input has run dry, each with the current time, and delivers to a sink. Log writes
// the deliveries down as one string, which Feed returns and empties. Time moves only when a test
// changes now.
TerminalKey Char(std::uint8_t code) { return {Kind::kKey, {code, 0}}; }

TEST(TerminalKeys, CharactersBecomeTheWindowHostsBiosCodes) {
  // An empty expected key means that nothing is typed. LF and DEL are folded into Enter's 13 and
  // Backspace's 8. The smiley is glyph 1 of code page 437, so looking it up like the box corner
  // would type Ctrl-A.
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
  // Case matters: s and b are commands, S and B give nothing. 29 is the prefix itself, which is
  // how a program can still be sent that key.
  const struct {
    char32_t ch;
    TerminalKey expected;
  } cases[] = {
      {'s', command(HostCommand::kScreenshot)},
      {'r', command(HostCommand::kToggleRecording)},
      {'p', command(HostCommand::kTogglePause)},
      {'-', command(HostCommand::kSlower)},
      {'+', command(HostCommand::kFaster)},
      {',', command(HostCommand::kFrameBack)},
      {'.', command(HostCommand::kFrameForward)},
      {'<', command(HostCommand::kSecondBack)},
      {'>', command(HostCommand::kSecondForward)},
      {'0', command(HostCommand::kFirstFrame)},
      {'$', command(HostCommand::kNewestFrame)},
      {'b', command(HostCommand::kTogglePlayBack)},
      {'B', {}},
      {29, Char(29)},
      {'S', {}},
      {'x', {}},
      {27, {}},
      {28, {}},  // not even the break key
  };
  // The cast makes a failure name the character by its number, since some of them are control
  // characters.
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
  // Both codes are -1 by default, so a bare comparison would take -1, which is also the ERR of
  // ncurses, for Ctrl-Left.
  EXPECT_EQ(CtrlArrow(-1, none), std::nullopt);
}

// What the decoder delivered, one word each: K<code>.<scan>, P[text],
// C<command>, B for a break; W[line] for a line told.
class Log final : public emu::InputSink {
 public:
  std::string text;
  void Key(platform::BiosKey key) override {
    text += "K" + std::to_string(key.code) + "." + std::to_string(key.scan) + " ";
  }
  void UserBreak() override { text += "B "; }
  void Paste(std::string_view utf8) override { text += "P[" + std::string(utf8) + "] "; }
  void Command(HostCommand command) override { text += "C" + std::to_string(static_cast<int>(command)) + " "; }
  // F and A are further words, so that an unexpected call of these two shows up in a comparison as
  // well.
  void GoToFrame(long long frame) override { text += "F" + std::to_string(frame) + " "; }
  void PresentAgain() override { text += "A "; }
};

// A decoder on a clock of the test's own, that tells its lines to the log.
struct Decoding {
  // The log is declared before the decoder, whose callback writes to it. The callback holds this,
  // so a copied or moved Decoding would still write to the old object's log.
  Log log;
  TerminalInputDecoder decoder{[this](std::string_view line) { log.text += "W[" + std::string(line) + "] "; }};
  emu::HostTime now{};

  // Feeds characters as one read; kIdle marks where the input ran dry.
  static constexpr char32_t kIdle = 0xE000;
  std::string Feed(std::u32string_view stream) {
    for (const char32_t ch : stream)
      if (ch == kIdle)
        decoder.Idle(now, log);
      else
        decoder.Character(ch, now, log);
    // Takes the words of direct decoder calls along if they were logged since the last feed.
    return std::exchange(log.text, {});
  }
};

TEST(TerminalDecoder, EscapeSequencesKeysAndTheEmulatorPrefix) {
  const struct {
    const char* name;
    std::u32string stream;
    std::string delivered;
  } cases[] = {
      {"characters", U"a\r\x7F", "K97.0 K13.0 K8.0 "},
      {"ESC alone is Esc once the input runs dry", U"\033\uE000", "K27.0 "},
      {"ESC before a character is Esc and the character", U"\033x", "K27.0 K120.0 "},
      {"ESC ESC", U"\033\033\uE000", "K27.0 K27.0 "},
      {"an unknown control sequence is dropped", U"\033[1;5Xa", "K97.0 "},
      {"an unknown SS3 key is dropped", U"\033OPa", "K97.0 "},
      {"a sequence cut off by the input running dry", U"\033[12\uE000a", "K97.0 "},
      {"a sequence with no final byte ends after 32", U"\033[" + std::u32string(32, U'1') + U"a", "K97.0 "},
      {"the terminal's answer in a string is dropped", U"\033_Gi=31;OK\033\\a", "K97.0 "},
      {"a string cut off by the input running dry", U"\033_Gi=31\uE000a", "K97.0 "},
      {"a string ends after 256", U"\033_" + std::u32string(256, U'1') + U"a", "K97.0 "},
      {"prefix then s", U"\x1Ds", "C0 "},
      {"prefix twice types it", U"\x1D\x1D", "K29.0 "},
      {"prefix then an unknown sequence keeps waiting", U"\x1D\033[Xp", "C2 "},
      {"prefix then Esc drops both", U"\x1D\033\uE000a", "K97.0 "},
  };
  for (const auto& c : cases) {
    // A new decoder per case keeps an unfinished sequence from reaching into the next one.
    Decoding decoding;
    EXPECT_EQ(decoding.Feed(c.stream), c.delivered) << c.name;
  }
}

TEST(TerminalDecoder, KeysTheTerminalDescribesEndAnEscapeAndAreDroppedInAPaste) {
  const TerminalKey f1{Kind::kKey, platform::FunctionKey(1)};
  Decoding decoding;
  // The ESC is held back, as it may open a sequence, until the described key settles that it was
  // Esc.
  decoding.Feed(U"\033");
  decoding.decoder.Key(f1, decoding.now, decoding.log);
  // F1 is an extended key: code 0 with scan code 59.
  EXPECT_EQ(decoding.log.text, "K27.0 K0.59 ");
  decoding.log.text.clear();
  decoding.Feed(U"\033[200~a");
  decoding.decoder.Key(f1, decoding.now, decoding.log);
  // Feed would also return a word logged by the Key call above, so this shows that F1 was dropped
  // and that the paste went on around it.
  EXPECT_EQ(decoding.Feed(U"b\033[201~"), "P[ab] ");
  // After the prefix a function key is no emulator key.
  decoding.Feed(U"\x1D");
  decoding.decoder.Key(f1, decoding.now, decoding.log);
  // F1 used up the prefix and was dropped with it, so s types itself (115) and takes no
  // screenshot.
  EXPECT_EQ(decoding.Feed(U"s"), "K115.0 ");
}

TEST(TerminalDecoder, APasteRunsToItsEndMarkerAndEscapesInItAreText) {
  // The end marker is \033[201~. In the third case \033[201 breaks off at a new ESC, from which
  // the matching must start again, or the real marker would be missed. Text is delivered as UTF-8,
  // so U+00E9 becomes the bytes C3 A9. Running dry does not end a paste while the clock stands
  // still.
  const struct {
    const char* name;
    std::u32string stream;  // after the start marker
    std::string delivered;
  } cases[] = {
      {"empty", U"\033[201~", "P[] "},
      {"lines and non-ASCII", U"x=1\r\u00e9\033[201~", "P[x=1\r\xC3\xA9] "},
      {"an escape that is no end marker", U"\033[20~\033[201\033[201~", "P[\033[20~\033[201] "},
      {"stops at the first end marker", U"a\033[201~b", "P[a] K98.0 "},
      {"the input running dry", U"ab\uE000c\033[201~", "P[abc] "},
  };
  for (const auto& c : cases) {
    Decoding decoding;
    EXPECT_EQ(decoding.Feed(U"\033[200~" + c.stream), c.delivered) << c.name;
  }
}

TEST(TerminalDecoder, APasteWithoutItsEndIsTypedOnceQuietAndToldOfOnce) {
  Decoding decoding;
  // Without an open paste there is no moment at which the decoder needs to be called again.
  EXPECT_FALSE(decoding.decoder.Deadline());
  // The input stops inside a possible end marker. Once the paste is cut, those 4 bytes count as
  // text: with the 5 and the CR they make the 6 bytes reported below.
  decoding.Feed(U"\033[200~5\r\033[20");
  ASSERT_EQ(decoding.decoder.Deadline(), decoding.now + TerminalInputDecoder::kPasteQuiet);
  // One millisecond short of the quiet time an idle call changes nothing; at exactly kPasteQuiet
  // the paste is cut.
  decoding.now += TerminalInputDecoder::kPasteQuiet - std::chrono::milliseconds(1);
  EXPECT_EQ(decoding.Feed(U"\uE000"), "");
  decoding.now += std::chrono::milliseconds(1);
  EXPECT_EQ(decoding.Feed(U"\uE000"), "W[a paste without its end marker was cut after 6 bytes] P[5\r\033[20] ");
  EXPECT_FALSE(decoding.decoder.Deadline());
  // What comes after is typed as keys again.
  EXPECT_EQ(decoding.Feed(U"7\uE000"), "K55.0 ");
  // A paste cut with nothing in it types nothing.
  decoding.Feed(U"\033[200~");
  decoding.now += TerminalInputDecoder::kPasteQuiet;
  EXPECT_EQ(decoding.Feed(U"\uE000"), "W[a paste without its end marker was cut after 0 bytes] ");
}

TEST(TerminalDecoder, APasteIsCutAtItsSizeLimit) {
  Decoding decoding;
  // One byte per x fills the limit exactly, so the y finds the paste closed and is typed as key
  // 121. The message below spells the limit out as 65536 and must change with it.
  const std::u32string text(TerminalInputDecoder::kMaxPasteBytes, U'x');
  EXPECT_EQ(decoding.Feed(U"\033[200~" + text + U"y"),
            "W[a paste without its end marker was cut after 65536 bytes] P[" +
                std::string(TerminalInputDecoder::kMaxPasteBytes, 'x') + "] K121.0 ");
}

// Ctrl+\ ends the run whatever it comes after; a paste it cuts is dropped.
TEST(TerminalDecoder, CtrlBackslashBreaksAtEveryMoment) {
  // These leave the decoder at rest, after a bare ESC, inside SS3 and control sequences, after the
  // emulator prefix, in a paste with and without part of an end marker, and inside a string.
  const std::u32string before[] = {
      U"", U"\033", U"\033O", U"\033[", U"\033[1;", U"\x1D", U"\033[200~", U"\033[200~ab\033[20", U"\033_Gi",
  };
  for (const std::u32string& stream : before) {
    SCOPED_TRACE(stream.size());
    Decoding decoding;
    decoding.Feed(stream);
    // The break is reported both by the return value and through UserBreak of the sink.
    EXPECT_EQ(decoding.decoder.Character(28, decoding.now, decoding.log), emu::Decoded::kBreak);
    // B stands alone: a held ESC is not typed first, nor is the ab of the open paste delivered.
    EXPECT_EQ(std::exchange(decoding.log.text, {}), "B ");
    // The decoder starts afresh.
    EXPECT_FALSE(decoding.decoder.Deadline());
    // Past the quiet time a paste left open would be cut and told of on the idle call, so the a
    // alone proves that nothing remained.
    decoding.now += TerminalInputDecoder::kPasteQuiet;
    EXPECT_EQ(decoding.Feed(U"\uE000a"), "K97.0 ");
  }
}

}  // namespace
