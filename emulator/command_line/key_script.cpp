// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/command_line/key_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "emulator/command_line/escaped_text.h"
#include "platform/console.h"
#include "platform/cp437.h"

namespace emu {

namespace {

// Names in angle brackets are read in any case, as in other key notations:
// <enter>, <ESC> and <c-a> are <Enter>, <Esc> and <C-a>.
bool SameName(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal takes b's length from a and would read past a
  // shorter b. The casts keep bytes above 127 from turning negative on their way into UpCase.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpCase(static_cast<std::uint8_t>(x)) == UpCase(static_cast<std::uint8_t>(y));
         });
}

// The tables are searched before the C- and A- patterns. An empty result becomes the unknown key
// error in ParseKeyScript.
std::optional<platform::BiosKey> NamedKey(std::string_view name) {
  for (const platform::PcKeyName& key : platform::kPcKeys)
    if (SameName(key.name, name)) return key.bios;
  for (const auto& [text, key] : kScriptCharacterNames)
    if (SameName(text, name)) return key;
  // "C-A" and "c-a" both raise the third byte to 'A', then lower it to 'a' for CtrlLetter, so the
  // case typed makes no difference. A character outside A to Z falls through and ends as an
  // unknown name.
  if (name.size() == 3 && SameName(name.substr(0, 2), "C-")) {
    const std::uint8_t letter = UpCase(static_cast<std::uint8_t>(name[2]));
    if (letter >= 'A' && letter <= 'Z') return platform::CtrlLetter(static_cast<char>(letter - 'A' + 'a'));
  }
  // Letters are lowered as for Ctrl, while other characters, such as the digit in <A-5>, reach
  // AltScan as typed. A scan of 0 means that no Alt key exists for the character.
  if (name.size() == 3 && SameName(name.substr(0, 2), "A-")) {
    const std::uint8_t up = UpCase(static_cast<std::uint8_t>(name[2]));
    const char key = up >= 'A' && up <= 'Z' ? static_cast<char>(up - 'A' + 'a') : name[2];
    if (platform::AltScan(key) != 0) return platform::AltKey(key);
  }
  return std::nullopt;
}

// The pointer leads into the constant table, so it stays valid for the whole run. Null means that
// the name is no directive and may still be a key.
const ScriptDirectiveName* Directive(std::string_view name) {
  for (const ScriptDirectiveName& directive : kScriptDirectives)
    if (SameName(directive.name, name)) return &directive;
  return nullptr;
}

// from_chars must use up the whole text, so "12x", "+5", " 5" and an empty text are refused, as is
// a number too large for int.
std::optional<int> Number(std::string_view text, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > high) return std::nullopt;
  return value;
}

// A long long takes at most 20 characters with its sign, so 24 are enough and the result of
// to_chars needs no check.
void AppendNumber(std::string& text, long long number) {
  std::array<char, 24> digits{};
  text.append(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr);
}

// A run of 0 adds nothing and a run of 1 adds the name as it is. For "<Enter>" and 9 the closing
// bracket is cut off and "*9>" added, giving "<Enter*9>". A run above 1 therefore needs a name
// that ends in '>'.
void AppendRun(std::string& text, const std::string& name, int run) {
  if (run == 1) text += name;
  if (run <= 1) return;
  text.append(name, 0, name.size() - 1);
  text += '*';
  AppendNumber(text, run);
  text += '>';
}

// ParseKeyScript refuses a count above kMaxScriptCount, so a longer wait is split: 2500000000
// polls become two waits of 1000000000 and one of 500000000. Zero or less writes nothing.
void AppendWait(std::string& text, long long polls) {
  for (; polls > 0; polls -= kMaxScriptCount) {
    text += "<wait ";
    AppendNumber(text, std::min<long long>(polls, kMaxScriptCount));
    text += '>';
  }
}

}  // namespace

// One pass from left to right, in which at is the byte where the next key or directive begins. The
// first error ends the parse.
ScriptParse ParseKeyScript(std::string_view script) {
  ScriptParse parse;
  // The items found so far are dropped, so a result with an error holds no half script. Positions
  // count bytes from 1, and the text is escaped because it may quote what the user typed.
  const auto fail = [&](std::size_t at, const std::string& what) {
    parse.items.clear();
    parse.error = "key script, position " + std::to_string(at + 1) + ": " + EscapedText(what);
    return parse;
  };
  std::size_t at = 0;
  while (at < script.size()) {
    const char c = script[at];
    if (c == '\n' || c == '\r') {
      ++at;
      continue;
    }
    if (c != '<') {
      // A character may take several bytes. In "é<x>" the bracket is the third byte, so the
      // unknown key is reported at position 3.
      const auto [ch, length] = platform::DecodeUtf8(script, at);
      if (length == 0) return fail(at, "not UTF-8 text");
      const auto code = platform::UnicodeToCp437(ch);
      // Code 0 is refused because a key with that code is an extended key, told apart by its scan
      // code.
      if (!code || *code == 0) return fail(at, "a character the PC keyboard cannot type");
      parse.items.emplace_back(ScriptKeys{platform::CharKey(*code)});
      at += length;
      continue;
    }
    // The first '>' closes the name, so a file name in <shot> or <text> cannot contain one.
    const std::size_t close = script.find('>', at);
    if (close == std::string_view::npos) return fail(at, "'<' without a closing '>' (type '<' as <lt>)");
    const std::string_view inside = script.substr(at + 1, close - at - 1);
    // Only the first space splits, so <shot my file.png> keeps "my file.png" as its argument.
    const std::size_t space = inside.find(' ');
    // A name and a space begin a directive that takes an argument; a name
    // alone is a key or a directive that takes none.
    const ScriptDirectiveName* directive = Directive(inside.substr(0, space));
    // A directive must have a space exactly when it takes an argument. <wait> alone is thus looked
    // up as a key and reported as an unknown key, while <pause 3> is reported as an unknown
    // directive.
    if (directive != nullptr && directive->argument.empty() != (space == std::string_view::npos)) directive = nullptr;
    if (space != std::string_view::npos && directive == nullptr)
      return fail(at, "unknown directive <" + std::string(inside) + ">");
    if (directive != nullptr) {
      const std::string_view argument = space == std::string_view::npos ? "" : inside.substr(space + 1);
      switch (directive->directive) {
        case ScriptDirective::kWait: {
          const auto polls = Number(argument, kMaxScriptCount);
          if (!polls)
            return fail(at, "<wait N> needs a whole number of polls up to " + std::to_string(kMaxScriptCount));
          parse.items.emplace_back(ScriptWait{*polls});
          break;
        }
        case ScriptDirective::kShot:
        case ScriptDirective::kText:
          // <shot > has its space but nothing after it, and is refused here.
          if (argument.empty())
            return fail(at, "<" + std::string(inside.substr(0, space)) + " FILE> needs a file name");
          if (directive->directive == ScriptDirective::kShot)
            parse.items.emplace_back(ScriptShot{std::string(argument)});
          else
            parse.items.emplace_back(ScriptText{std::string(argument)});
          break;
        case ScriptDirective::kBreak: parse.items.emplace_back(ScriptBreak{}); break;
        case ScriptDirective::kBack:
        case ScriptDirective::kForward: {
          const auto frames = Number(argument, kMaxScriptCount);
          if (!frames)
            return fail(at, "<" + std::string(directive->name) + " N> needs a whole number of frames up to " +
                                std::to_string(kMaxScriptCount));
          // The direction becomes the sign: <back 5> is stored as -5 and <forward 5> as 5.
          parse.items.emplace_back(ScriptMove{directive->directive == ScriptDirective::kBack ? -*frames : *frames});
          break;
        }
        case ScriptDirective::kPause: parse.items.emplace_back(ScriptPause{}); break;
      }
    } else {
      const std::size_t star = inside.find('*');
      const std::string_view name = inside.substr(0, star);
      int repeat = 1;
      if (star != std::string_view::npos) {
        const auto count = Number(inside.substr(star + 1), kMaxScriptCount);
        if (!count)
          return fail(at,
                      "<" + std::string(name) + "*N> needs a whole number N up to " + std::to_string(kMaxScriptCount));
        repeat = *count;
      }
      // The name is looked up before the count matters, so a misspelled key with *0 is still an
      // error.
      const auto key = NamedKey(name);
      if (!key) return fail(at, "unknown key <" + std::string(inside) + ">");
      // <Enter*0> is well formed and types nothing, so it leaves no item.
      if (repeat > 0) parse.items.emplace_back(ScriptKeys{*key, repeat});
    }
    at = close + 1;
  }
  return parse;
}

std::string ReadKeyScriptFile(const std::string& path, std::string& text) {
  // Opened without waiting: a FIFO with no writer would hold the start up
  // here. A regular file reads the same either way.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  // From here fclose closes the descriptor on each way out. When fdopen fails there is no stream
  // to own it, so it is closed by hand below.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fdopen(fd, "rb"), &std::fclose);
  if (!file) {
    close(fd);
    return std::strerror(errno);
  }
  struct stat status {};
  // The open descriptor is asked, not the path, so the answer is about the very file that will be
  // read.
  if (fstat(fd, &status) != 0) return std::strerror(errno);
  // A folder opens as a file does and then reads as nothing; a device or a
  // FIFO may never end.
  if (S_ISDIR(status.st_mode)) return "it is a folder";
  if (!S_ISREG(status.st_mode)) return "it is not a regular file";
  text.clear();
  char buffer[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    // Checked before the append, so text does not grow past the limit. A file of exactly 1 MiB
    // passes: 16 full reads of 64 KiB, then one of 0 bytes.
    if (text.size() + got > kMaxScriptFileBytes)
      return "it holds more than " + std::to_string(kMaxScriptFileBytes >> 20) + " MiB, the most a key script may";
    text.append(buffer, got);
    if (got < sizeof buffer) break;
  }
  // A short read means either the end of the file or an error, and ferror tells which.
  if (std::ferror(file.get())) return std::strerror(errno);
  return "";
}

// The key table comes first, so a named key whose code lies in 1 to 26, such as Enter with 13,
// gets its own name and not <C-m>.
std::string KeyScriptName(const platform::BiosKey& key) {
  for (const platform::PcKeyName& named : platform::kPcKeys)
    if (named.bios == key) return "<" + std::string(named.name) + ">";
  // Written plainly, '<' would begin a name when the script is read back.
  if (key.code == '<') return "<lt>";
  // Codes 1 to 26 map to a to z: code 3 gives <C-c>.
  if (key.code >= 1 && key.code <= 26) return std::string("<C-") + static_cast<char>('a' + key.code - 1) + ">";
  if (key.code == 0 && platform::AltKeyOf(key.scan) != 0)
    return std::string("<A-") + platform::AltKeyOf(key.scan) + ">";
  if (key.code == 0) return "";  // an extended key no script name types
  std::string text;
  platform::AppendUtf8(text, platform::Cp437ToUnicode(key.code));
  return text;
}

// Names in brackets are held back and counted, while plain characters go straight to text_. A run
// that reaches kMaxScriptCount is written out and a new one begun, so that the parser accepts the
// count.
void KeyScriptWriter::Key(const platform::BiosKey& key) {
  const std::string name = KeyScriptName(key);
  if (name.empty()) return;
  if (name == run_name_ && run_ < kMaxScriptCount) {
    ++run_;
    return;
  }
  EndRun();
  if (name.starts_with('<')) {
    run_name_ = name;
    run_ = 1;
  } else {
    text_ += name;
  }
}

// A wait of zero or less returns before EndRun, so it does not split a run of the same key.
void KeyScriptWriter::Wait(long long polls) {
  if (polls <= 0) return;
  EndRun();
  AppendWait(text_, polls);
}

std::string KeyScriptWriter::Text() const {
  std::string text;
  WriteWithWait(0, text);
  return text;
}

// text_ lacks the run still being typed, so the run is added to the copy. The writer itself stays
// unchanged, and the next equal key can still extend the run.
void KeyScriptWriter::WriteWithWait(long long polls, std::string& text) const {
  // Room for the run's count and a wait of any length, so that only a key
  // typed can make it grow.
  text.reserve(text_.size() + run_name_.size() + 32);
  text.assign(text_);
  AppendRun(text, run_name_, run_);
  AppendWait(text, polls);
}

// Must come before anything else is added to text_, or the held run would land after it. With no
// run open it adds nothing.
void KeyScriptWriter::EndRun() {
  AppendRun(text_, run_name_, run_);
  run_name_.clear();
  run_ = 0;
}

}  // namespace emu
