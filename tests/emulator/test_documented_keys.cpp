// SPDX-License-Identifier: GPL-3.0-or-later
// The keys and options the documents name, held to the code's own tables:
// every key a host takes for the emulator, every name and directive a key
// script takes, every option and its values must be in --help, the manual
// page and the README, and every option and value in the bash completion.
// The lists are found by asking the code, so that a new key, name or option
// fails here until it is written down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "backends/terminal/keys.h"
#include "emulator/command_line/key_script.h"
#include "emulator/command_line/options.h"
#include "emulator/gui/keys.h"
#include "emulator/rate_ladder.h"
#include "platform/cp437.h"
#include "platform/pc_keys.h"
#include "tests/support/doc_text.h"

namespace emu {
namespace {

using test_support::MarkdownPlain;
using test_support::OneLine;
using test_support::ScdocPlain;
using test_support::Section;
using test_support::SourceFile;
using test_support::Split;

std::string Readme(std::string_view heading) { return Section(SourceFile("README.md"), heading); }
std::string Manual(std::string_view heading) { return Section(SourceFile("dist/nebulor.6.scd"), heading); }

// The documents, each as it reads, in one line.
struct Document {
  std::string name;
  std::string text;
};

// ---- Key scripts ----

// Every name in angle brackets a script takes for a key: the key table's,
// the characters', those KeyScriptName writes for any key, and every
// modifier with a character that the parser takes.
std::set<std::string> EveryKeyName() {
  std::set<std::string> names;
  for (const platform::PcKeyName& key : platform::kPcKeys) names.insert("<" + std::string(key.name) + ">");
  for (const auto& [name, key] : kScriptCharacterNames) names.insert("<" + std::string(name) + ">");
  for (int code = 1; code < 256; ++code)
    if (const std::string name = KeyScriptName(platform::CharKey(static_cast<std::uint8_t>(code)));
        name.starts_with('<'))
      names.insert(name);
  for (int scan = 0; scan < 256; ++scan)
    if (const std::string name = KeyScriptName(platform::ExtendedKey(static_cast<std::uint8_t>(scan)));
        name.starts_with('<'))
      names.insert(name);
  for (char modifier = 'A'; modifier <= 'Z'; ++modifier)
    for (char c = '!'; c <= '~'; ++c) {
      if ((c >= 'A' && c <= 'Z') || c == '<' || c == '>' || c == '*') continue;  // the same in any case, or syntax
      const std::string name = std::string("<") + modifier + "-" + c + ">";
      const ScriptParse parse = ParseKeyScript(name);
      if (parse.error.empty() && parse.items.size() == 1 && std::holds_alternative<ScriptKeys>(parse.items[0]))
        names.insert(name);
    }
  return names;
}

// Names that differ only in a number at their end (<F1> to <F12>), or in
// a letter after a modifier (<C-a> to <C-z>), are written as a range: its
// first and last name.
struct NameRange {
  std::string first, last;
};

std::vector<NameRange> NamesAsWritten() {
  std::map<std::string, std::map<int, std::string>> ranges;  // by their stem, then their place in it
  std::vector<NameRange> written;
  for (const std::string& name : EveryKeyName()) {
    const std::string inside = name.substr(1, name.size() - 2);
    const std::size_t digits = inside.find_last_not_of("0123456789") + 1;
    if (digits > 0 && digits < inside.size())
      ranges[inside.substr(0, digits) + "#"][std::stoi(inside.substr(digits))] = name;
    else if (inside.size() == 3 && inside[1] == '-' && std::isalpha(static_cast<unsigned char>(inside[2])))
      ranges[inside.substr(0, 2) + "letter"][inside[2]] = name;
    else
      written.push_back({name, ""});
  }
  for (const auto& [stem, names] : ranges) written.push_back({names.begin()->second, names.rbegin()->second});
  return written;
}

std::vector<std::string> EveryDirective() {
  std::vector<std::string> directives;
  for (const ScriptDirectiveName& directive : kScriptDirectives)
    directives.push_back("<" + std::string(directive.name) +
                         (directive.argument.empty() ? "" : " " + std::string(directive.argument)) + ">");
  return directives;
}

bool NamesRange(const std::string& text, const NameRange& range) {
  if (range.last.empty()) return text.find(range.first) != std::string::npos;
  for (const char* between : {"..", " to "})
    if (text.find(range.first + between + range.last) != std::string::npos) return true;
  return false;
}

std::vector<Document> KeyScriptDocuments() {
  return {{"--help", OneLine(UsageText())},
          {"the README's Key scripts", OneLine(MarkdownPlain(Readme("## Key scripts")))},
          {"the manual page's KEY SCRIPTS", OneLine(ScdocPlain(Manual("# KEY SCRIPTS")))}};
}

TEST(DocumentedKeys, EveryKeyScriptNameAndDirectiveIsInEachDocument) {
  const std::vector<NameRange> names = NamesAsWritten();
  ASSERT_GE(EveryKeyName().size(), platform::kPcKeys.size() + kScriptCharacterNames.size());
  for (const Document& document : KeyScriptDocuments()) {
    SCOPED_TRACE(document.name);
    ASSERT_FALSE(document.text.empty());
    for (const NameRange& range : names)
      EXPECT_TRUE(NamesRange(document.text, range))
          << "no " << range.first << (range.last.empty() ? "" : " to " + range.last);
    for (const std::string& directive : EveryDirective())
      EXPECT_NE(document.text.find(directive), std::string::npos) << "no " << directive;
  }
}

// ---- Emulator keys ----

// A window key as the documents name it: its modifiers, each followed by
// '+', then the key as its keycap names it.
std::string WindowKeyName(const WindowKey& key, const WindowModifiers& modifiers) {
  std::string name =
      std::string(modifiers.ctrl ? "Ctrl+" : "") + (modifiers.alt ? "Alt+" : "") + (modifiers.shift ? "Shift+" : "");
  switch (key.kind) {
    case WindowKey::Kind::kPc:
    case WindowKey::Kind::kKeypad: {
      const std::map<platform::PcKey, std::string> keycaps = {{platform::PcKey::kIns, "Insert"},
                                                              {platform::PcKey::kDel, "Delete"},
                                                              {platform::PcKey::kBackspace, "Backspace"}};
      const auto keycap = keycaps.find(key.pc);
      const std::string pc =
          keycap != keycaps.end() ? keycap->second : std::string(platform::kPcKeys[static_cast<int>(key.pc)].name);
      return name + (key.kind == WindowKey::Kind::kKeypad ? "keypad " : "") + pc;
    }
    case WindowKey::Kind::kFunction: return name + "F" + std::to_string(key.number);
    case WindowKey::Kind::kLetter: return name + static_cast<char>(key.letter - 'a' + 'A');
    case WindowKey::Kind::kDigit: return name + key.letter;
    case WindowKey::Kind::kPrintScreen: return name + "PrintScreen";
    case WindowKey::Kind::kPause: return name + (modifiers.ctrl ? "Break" : "Pause");  // Break is Ctrl with Pause
    case WindowKey::Kind::kOther: break;
  }
  return name + "?";
}

std::vector<WindowKey> EveryWindowKey() {
  std::vector<WindowKey> keys = {{WindowKey::Kind::kPrintScreen}, {WindowKey::Kind::kPause}};
  for (const platform::PcKeyName& pc : platform::kPcKeys) {
    keys.push_back({WindowKey::Kind::kPc, pc.key});
    keys.push_back({WindowKey::Kind::kKeypad, pc.key});
  }
  for (int number = 1; number <= 12; ++number) keys.push_back({WindowKey::Kind::kFunction, {}, number});
  for (char letter = 'a'; letter <= 'z'; ++letter) keys.push_back({WindowKey::Kind::kLetter, {}, 0, letter});
  for (char digit = '0'; digit <= '9'; ++digit) keys.push_back({WindowKey::Kind::kDigit, {}, 0, digit});
  return keys;
}

bool ForTheEmulator(const KeyAction& action) {
  return action.kind == KeyAction::Kind::kCommand || action.kind == KeyAction::Kind::kBreak ||
         action.kind == KeyAction::Kind::kPaste;
}

// Every key the window (and the page, which maps its keys onto the
// window's) takes for the emulator, with no modifier it could do without.
std::set<std::string> WindowEmulatorKeys() {
  std::set<std::string> names;
  for (const WindowKey& key : EveryWindowKey())
    for (int held = 0; held < 8; ++held) {
      const WindowModifiers modifiers{(held & 1) != 0, (held & 2) != 0, (held & 4) != 0};
      const KeyAction action = TranslateKey(key, modifiers);
      if (!ForTheEmulator(action)) continue;
      bool fewest = true;
      for (int one = 1; one < 8; one <<= 1)
        if ((held & one) != 0) {
          const int fewer = held & ~one;
          fewest = fewest && TranslateKey(key, {(fewer & 1) != 0, (fewer & 2) != 0, (fewer & 4) != 0}) != action;
        }
      if (fewest) names.insert(WindowKeyName(key, modifiers));
    }
  return names;
}

// A character the terminal sends, as the documents name it: a control code
// as Ctrl+ and its character, any other as itself.
std::string TerminalCharacterName(char32_t ch) {
  if (ch < 32) return "Ctrl+" + std::string(1, static_cast<char>(ch + '@'));
  std::string name;
  platform::AppendUtf8(name, ch);
  return name;
}

// Every key the terminal takes for the emulator: a character alone, or one
// after the prefix.
std::set<std::string> TerminalEmulatorKeys() {
  std::set<std::string> names;
  for (char32_t ch = 0; ch <= 0x10FFFF; ++ch) {
    if (AfterEmulatorPrefix(ch).kind != TerminalKey::Kind::kNone)
      names.insert(TerminalCharacterName(kEmulatorPrefix) + " " + TerminalCharacterName(ch));
    if (const TerminalKey alone = TranslateTerminalCharacter(ch);
        alone.kind == TerminalKey::Kind::kBreak || alone.kind == TerminalKey::Kind::kCommand)
      names.insert(TerminalCharacterName(ch));
  }
  return names;
}

// The keys a list of them names, "Ctrl+F11, Ctrl+F12" being two.
void AddKeys(std::set<std::string>& keys, std::string_view list) {
  for (const std::string& key : Split(list, ", ")) keys.insert(key);
}

std::set<std::string> HelpKeys(const std::vector<KeyHelp>& rows) {
  std::set<std::string> keys;
  for (const KeyHelp& row : rows) AddKeys(keys, row.keys);
  return keys;
}

// The first column of a README table of keys.
std::set<std::string> ReadmeKeys(std::string_view section, std::string_view header) {
  std::set<std::string> keys;
  for (const auto& cells : test_support::MarkdownTable(section, header))
    if (!cells.empty()) AddKeys(keys, MarkdownPlain(cells[0]));
  return keys;
}

// The terms of a manual page's list: each line that an indented one follows.
std::set<std::string> ManualKeys(std::string_view section) {
  std::set<std::string> keys;
  const std::vector<std::string> lines = Split(section, "\n");
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (!lines[i].empty() && lines[i][0] != '\t' && lines[i + 1].starts_with('\t')) AddKeys(keys, ScdocPlain(lines[i]));
  return keys;
}

void ExpectEachNamed(const std::set<std::string>& keys, const std::set<std::string>& named) {
  for (const std::string& key : keys) EXPECT_TRUE(named.contains(key)) << "no " << key;
}

TEST(DocumentedKeys, EveryKeyTheWindowTakesIsInEachDocument) {
  const std::set<std::string> keys = WindowEmulatorKeys();
  ASSERT_TRUE(keys.contains("Ctrl+F5")) << "the window's keys were not found";
  const std::string readme = Readme("## Emulator keys");
  const std::pair<const char*, std::set<std::string>> documents[] = {
      {"--help", HelpKeys(WindowKeyHelp())},
      {"the README's Emulator keys", ReadmeKeys(readme, "| Key | Does |")},
      {"the manual page's window keys", ManualKeys(Manual("## In the window"))}};
  for (const auto& [name, named] : documents) {
    SCOPED_TRACE(name);
    ExpectEachNamed(keys, named);
  }
}

TEST(DocumentedKeys, EveryKeyTheTerminalTakesIsInEachDocument) {
  const std::set<std::string> keys = TerminalEmulatorKeys();
  ASSERT_TRUE(keys.contains("Ctrl+] s")) << "the terminal's keys were not found";
  const std::pair<const char*, std::set<std::string>> documents[] = {
      {"--help", HelpKeys(TerminalKeyHelp())},
      {"the README's In a terminal", ReadmeKeys(Readme("## In a terminal"), "| Keys | Do |")},
      {"the manual page's terminal keys", ManualKeys(Manual("## In a terminal"))}};
  for (const auto& [name, named] : documents) {
    SCOPED_TRACE(name);
    ExpectEachNamed(keys, named);
  }
}

TEST(DocumentedKeys, TheRateStepsAreInEachDocument) {
  std::string steps;
  for (const int step : kRateSteps) steps += (steps.empty() ? "" : ", ") + std::to_string(step);
  const Document documents[] = {{"--help", OneLine(UsageText())},
                                {"the README's Emulator keys", OneLine(MarkdownPlain(Readme("## Emulator keys")))},
                                {"the manual page's EMULATOR KEYS", OneLine(ScdocPlain(Manual("# EMULATOR KEYS")))}};
  for (const Document& document : documents) EXPECT_NE(document.text.find(steps), std::string::npos) << document.name;
}

// ---- Options ----

std::string OptionWord(const OptionName& option) { return "--" + option.name + (option.takes_value ? "=" : ""); }

// "a, b or c", as --help and the manual page list the values.
std::string OneOf(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i)
    list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return list;
}

std::set<std::string> Words(std::string_view text) {
  std::set<std::string> words;
  for (const std::string& word : Split(OneLine(text), " "))
    if (!word.empty()) words.insert(word);
  return words;
}

// The words of the first compgen -W list in text.
std::set<std::string> CompgenWords(std::string_view text) {
  const std::size_t start = text.find("compgen -W '");
  if (start == std::string_view::npos) return {};
  const std::size_t first = start + std::string_view("compgen -W '").size();
  return Words(text.substr(first, text.find('\'', first) - first));
}

// What the completion does after a word: its case branch, up to ";;".
std::string CompletionBranch(const std::string& completion, const std::string& word) {
  const std::size_t start = completion.find("        " + word + ")");
  if (start == std::string::npos) return "";
  return completion.substr(start, completion.find(";;", start) - start);
}

TEST(DocumentedOptions, TheCompletionOffersEveryOptionAndEveryValue) {
  const std::string completion = SourceFile("dist/nebulor.bash-completion");
  const std::size_t options_at = completion.find("if [[ $cur == -* ]]");
  ASSERT_NE(options_at, std::string::npos);
  std::set<std::string> words;
  for (const OptionName& option : EveryOption()) {
    words.insert(OptionWord(option));
    if (option.choices.empty()) continue;
    const std::set<std::string> choices(option.choices.begin(), option.choices.end());
    EXPECT_EQ(CompgenWords(CompletionBranch(completion, "--" + option.name)), choices) << "--" << option.name;
  }
  EXPECT_EQ(CompgenWords(std::string_view(completion).substr(options_at)), words);
}

// The manual page's entry of an option: the term that names it, with the
// indented lines that follow, as they read.
std::string ManualEntry(const std::string& section, const std::string& option) {
  std::string entry;
  bool inside = false;
  for (const std::string& line : Split(section, "\n")) {
    if (!line.starts_with('\t')) {
      if (inside) break;
      inside = line.find("*" + option + "*") != std::string::npos;
    }
    if (inside) entry += line + "\n";
  }
  return OneLine(ScdocPlain(entry));
}

// Whether a README cell names an option: "--fps=N", "-h, --help".
bool NamesOption(const std::string& cell, const OptionName& option) {
  const std::string plain = MarkdownPlain(cell), word = OptionWord(option);
  return plain.starts_with(word) || plain.find(", " + word) != std::string::npos;
}

TEST(DocumentedOptions, TheManualPageAndTheReadmeNameEveryOptionAndItsValues) {
  const std::string manual = Manual("# OPTIONS");
  const auto readme_rows = test_support::MarkdownTable(Readme("## Host options"), "| Option | Meaning | Default |");
  for (const OptionName& option : EveryOption()) {
    SCOPED_TRACE("--" + option.name);
    const std::string entry = ManualEntry(manual, "--" + option.name);
    EXPECT_FALSE(entry.empty()) << "not in the manual page";
    if (!option.choices.empty()) {
      EXPECT_NE(entry.find(OneOf(option.choices)), std::string::npos) << entry;
    }
    const auto row = std::ranges::find_if(readme_rows, [&option](const std::vector<std::string>& cells) {
      return !cells.empty() && NamesOption(cells[0], option);
    });
    ASSERT_NE(row, readme_rows.end()) << "not in the README's Host options";
    if (option.choices.empty()) continue;
    std::string values = OptionWord(option);
    for (std::size_t i = 0; i < option.choices.size(); ++i) values += (i == 0 ? "" : "|") + option.choices[i];
    EXPECT_TRUE(MarkdownPlain((*row)[0]).starts_with(values)) << (*row)[0];
  }
}

}  // namespace
}  // namespace emu
