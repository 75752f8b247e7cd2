// SPDX-License-Identifier: GPL-3.0-or-later
// The emulator keys that --help lists, held to what the hosts make of them:
// each key a row names, pressed as the row spells it, gives what the row
// says, and every command a host gives has a row.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backends/terminal/keys.h"
#include "emulator/command_line/options.h"
#include "emulator/gui/keys.h"
#include "tests/support/doc_text.h"

namespace emu {
namespace {

using test_support::Split;

// Without a name here a new command would be left out of EveryCommand.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
std::string CommandName(HostCommand command) {
  switch (command) {
    case HostCommand::kScreenshot: return "screenshot";
    case HostCommand::kToggleRecording: return "recording";
    case HostCommand::kTogglePause: return "pause";
    case HostCommand::kSlower: return "slower";
    case HostCommand::kFaster: return "faster";
    case HostCommand::kToggleFullscreen: return "full screen";
    case HostCommand::kFrameBack: return "frame back";
    case HostCommand::kFrameForward: return "frame forward";
    case HostCommand::kSecondBack: return "second back";
    case HostCommand::kSecondForward: return "second forward";
    case HostCommand::kFirstFrame: return "first frame";
    case HostCommand::kNewestFrame: return "newest frame";
    case HostCommand::kHoldBack: return "hold back";
    case HostCommand::kReleaseBack: return "release back";
    case HostCommand::kTogglePlayBack: return "play back";
  }
  return "";
}
#pragma GCC diagnostic pop

std::vector<std::string> EveryCommand() {
  std::vector<std::string> names;
  for (int value = 0; !CommandName(static_cast<HostCommand>(value)).empty(); ++value)
    names.push_back(CommandName(static_cast<HostCommand>(value)));
  return names;
}

std::string Typed(platform::BiosKey key) {
  return key.code != 0 ? "types " + std::to_string(key.code) : "types scan " + std::to_string(key.scan);
}

std::string Outcome(const KeyAction& action) {
  switch (action.kind) {
    case KeyAction::Kind::kNone: return "nothing";
    case KeyAction::Kind::kKey: return Typed(action.key);
    case KeyAction::Kind::kBreak: return "break";
    case KeyAction::Kind::kCommand: return CommandName(action.command);
    case KeyAction::Kind::kPaste: return "paste";
  }
  return "";
}

std::string Outcome(const TerminalKey& key) {
  switch (key.kind) {
    case TerminalKey::Kind::kNone: return "nothing";
    case TerminalKey::Kind::kKey: return Typed(key.key);
    case TerminalKey::Kind::kBreak: return "break";
    case TerminalKey::Kind::kCommand: return CommandName(key.command);
  }
  return "";
}

// The number of a function key named F1 to F12.
std::optional<int> FunctionNumber(std::string_view name) {
  int number = 0;
  if (!name.starts_with('F')) return std::nullopt;
  const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), number);
  if (error != std::errc() || end != name.data() + name.size() || number < 1 || number > 12) return std::nullopt;
  return number;
}

// A window key as --help spells it: modifiers, each followed by '+', then
// the key.
std::string PressInWindow(std::string_view name) {
  WindowModifiers modifiers;
  for (std::size_t plus; (plus = name.find('+')) != std::string_view::npos; name.remove_prefix(plus + 1)) {
    const std::string_view modifier = name.substr(0, plus);
    if (modifier == "Ctrl")
      modifiers.ctrl = true;
    else if (modifier == "Alt")
      modifiers.alt = true;
    else if (modifier == "Shift")
      modifiers.shift = true;
    else
      return "unknown modifier";
  }
  WindowKey key;
  if (name == "Enter")
    key = {WindowKey::Kind::kPc, platform::PcKey::kEnter};
  else if (name == "Insert")
    key = {WindowKey::Kind::kPc, platform::PcKey::kIns};
  else if (name == "PrintScreen")
    key = {WindowKey::Kind::kPrintScreen};
  else if (name == "Pause" || (name == "Break" && modifiers.ctrl))  // Break is Ctrl with Pause
    key = {WindowKey::Kind::kPause};
  else if (const std::optional<int> number = FunctionNumber(name))
    key = {WindowKey::Kind::kFunction, {}, *number};
  else
    return "unknown key";
  return Outcome(TranslateKey(key, modifiers));
}

// A terminal character as --help spells it: itself, or Ctrl+ and the
// character whose control code it types.
std::optional<char32_t> TerminalCharacter(std::string_view name) {
  if (name.size() == 1) return name[0];
  if (name.size() == 6 && name.starts_with("Ctrl+") && name[5] >= '@' && name[5] <= '_') return name[5] - '@';
  return std::nullopt;
}

// A terminal key as --help spells it: a character, or the prefix and the
// character after it.
std::string PressInTerminal(std::string_view name) {
  const std::vector<std::string> parts = Split(name, " ");
  std::vector<char32_t> characters;
  for (const std::string& part : parts) {
    const auto character = TerminalCharacter(part);
    if (!character) return "unknown key";
    characters.push_back(*character);
  }
  if (characters.size() == 1 && characters[0] != kEmulatorPrefix)
    return Outcome(TranslateTerminalCharacter(characters[0]));
  if (characters.size() == 2 && characters[0] == kEmulatorPrefix) return Outcome(AfterEmulatorPrefix(characters[1]));
  return "unknown key";
}

// What a row says its keys do, told by the words its text begins with: one
// outcome for all its keys, or one for each key in turn.
struct Saying {
  std::string_view begins;
  std::vector<std::string> outcomes;
};

const Saying kWindowSayings[] = {
    {"full screen on and off", {"full screen"}},
    {"screenshot", {"screenshot"}},
    {"start or stop recording", {"recording"}},
    {"pause or resume", {"pause"}},
    {"one step slower or faster", {"slower", "faster"}},
    {"user break", {"break"}},
    {"type the clipboard's text", {"paste"}},
    {"one frame back or forward", {"hold back", "frame forward"}},
    {"one second back or forward", {"second back", "second forward"}},
    {"the first or the newest frame", {"first frame", "newest frame"}},
};

// Commands no window key gives: the terminal's, which has no key release,
// and the release itself, which no key-down gives.
const std::set<std::string> kNotWindowKeys = {"frame back", "play back", "release back"};

const Saying kTerminalSayings[] = {
    {"screenshot", {"screenshot"}},
    {"start or stop recording", {"recording"}},
    {"pause or resume", {"pause"}},
    {"one rate step slower or faster", {"slower", "faster"}},
    {"types Ctrl+] (code 29)", {"types 29"}},
    {"user break", {"break"}},
    {"one frame back or forward", {"frame back", "frame forward"}},
    {"one second back or forward", {"second back", "second forward"}},
    {"the first or the newest frame", {"first frame", "newest frame"}},
    {"playing backwards on and off", {"play back"}},
};

// Presses each key of each row, expecting what the row says; returns what
// the keys gave.
template <typename Press>
std::set<std::string> PressEveryRow(const std::vector<KeyHelp>& rows, std::span<const Saying> sayings, Press press) {
  std::set<std::string> given;
  for (const KeyHelp& row : rows) {
    SCOPED_TRACE(row.keys + ": " + row.does);
    const auto saying =
        std::ranges::find_if(sayings, [&row](const Saying& s) { return row.does.starts_with(s.begins); });
    if (saying == sayings.end()) {
      ADD_FAILURE() << "a row that says nothing this test knows";
      continue;
    }
    const std::vector<std::string> keys = Split(row.keys, ", ");
    if (saying->outcomes.size() > 1) {
      EXPECT_EQ(keys.size(), saying->outcomes.size());
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::string outcome = press(keys[i]);
      EXPECT_EQ(outcome, saying->outcomes[std::min(i, saying->outcomes.size() - 1)]) << keys[i];
      given.insert(outcome);
    }
  }
  return given;
}

TEST(HelpKeys, EachWindowRowGivesWhatItSaysAndEveryCommandHasOne) {
  const std::set<std::string> given = PressEveryRow(WindowKeyHelp(), kWindowSayings, PressInWindow);
  std::vector<std::string> wanted = EveryCommand();
  wanted.push_back("break");
  for (const std::string& outcome : wanted) {
    if (!kNotWindowKeys.contains(outcome)) {
      EXPECT_TRUE(given.contains(outcome)) << "no row gives " << outcome;
    }
  }
}

TEST(HelpKeys, TheEndOfCtrlF9HeldIsItsReleaseAlone) {
  EXPECT_EQ(Outcome(TranslateKeyRelease({WindowKey::Kind::kFunction, {}, 9})), "release back");
  for (int number = 1; number <= 12; ++number) {
    if (number != 9) {
      EXPECT_EQ(Outcome(TranslateKeyRelease({WindowKey::Kind::kFunction, {}, number})), "nothing") << number;
    }
  }
  EXPECT_EQ(Outcome(TranslateKeyRelease({WindowKey::Kind::kLetter, {}, 0, 'a'})), "nothing");
}

TEST(HelpKeys, EachTerminalRowGivesWhatItSaysAndEveryKeyAfterThePrefixHasOne) {
  const std::set<std::string> given = PressEveryRow(TerminalKeyHelp(), kTerminalSayings, PressInTerminal);
  // Whatever a key does after the prefix, and a character that is no key
  // for the program, is the emulator's: --help must name it.
  std::set<std::string> wanted;
  for (char32_t ch = 0; ch <= 0x10FFFF; ++ch) {
    if (const TerminalKey after = AfterEmulatorPrefix(ch); after.kind != TerminalKey::Kind::kNone)
      wanted.insert(Outcome(after));
    if (const TerminalKey alone = TranslateTerminalCharacter(ch);
        alone.kind == TerminalKey::Kind::kBreak || alone.kind == TerminalKey::Kind::kCommand)
      wanted.insert(Outcome(alone));
  }
  EXPECT_TRUE(wanted.contains("break"));
  for (const std::string& outcome : wanted) EXPECT_TRUE(given.contains(outcome)) << "no row gives " << outcome;
}

}  // namespace
}  // namespace emu
