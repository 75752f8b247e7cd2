// SPDX-License-Identifier: GPL-3.0-or-later
// Key scripts: keys to type and directives to run, in order, such as
// "abc<Enter*9><wait 300><shot f.png><Esc>".
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/pc_keys.h"

namespace emu {

// A key typed count times in a row: <Enter*9> is one item, whatever N is, so
// that a script takes memory in proportion to its text.
struct ScriptKeys {
  platform::BiosKey key;
  int count = 1;
  bool operator==(const ScriptKeys&) const = default;
};
struct ScriptWait {
  int polls = 0;
  bool operator==(const ScriptWait&) const = default;
};
struct ScriptShot {
  std::string path;
  bool operator==(const ScriptShot&) const = default;
};
struct ScriptText {
  std::string path;
  bool operator==(const ScriptText&) const = default;
};
struct ScriptBreak {
  bool operator==(const ScriptBreak&) const = default;
};
// <back N> and <forward N>: the animation's frame N frames before or after
// the one shown (negative frames go back).
struct ScriptMove {
  int frames = 0;
  bool operator==(const ScriptMove&) const = default;
};
struct ScriptPause {
  bool operator==(const ScriptPause&) const = default;
};

using ScriptItem = std::variant<ScriptKeys, ScriptWait, ScriptShot, ScriptText, ScriptBreak, ScriptMove, ScriptPause>;

// The directives a script holds among its keys: <wait N>, <shot FILE.png>,
// <text FILE.txt>, <break>, <back N>, <forward N> and <pause>.
enum class ScriptDirective { kWait, kShot, kText, kBreak, kBack, kForward, kPause };

struct ScriptDirectiveName {
  ScriptDirective directive;
  std::string_view name;
  std::string_view argument;  // what follows the name and a space, as the help names it; empty: none
};

inline constexpr std::array<ScriptDirectiveName, 7> kScriptDirectives{{
    {ScriptDirective::kWait, "wait", "N"},
    {ScriptDirective::kShot, "shot", "FILE.png"},
    {ScriptDirective::kText, "text", "FILE.txt"},
    {ScriptDirective::kBreak, "break", ""},
    {ScriptDirective::kBack, "back", "N"},
    {ScriptDirective::kForward, "forward", "N"},
    {ScriptDirective::kPause, "pause", ""},
}};

// Names for two characters: one that is hard to see, and the one that
// begins a name.
inline constexpr std::array<std::pair<std::string_view, platform::BiosKey>, 2> kScriptCharacterNames{{
    {"Space", platform::CharKey(' ')},
    {"lt", platform::CharKey('<')},
}};

// The largest N of <Name*N>, <wait N>, <back N> and <forward N>.
inline constexpr int kMaxScriptCount = 1'000'000'000;
// The largest key script file that --keys=@FILE reads.
inline constexpr std::size_t kMaxScriptFileBytes = 1 << 20;

struct ScriptParse {
  std::vector<ScriptItem> items;
  std::string error;  // empty when the script is well formed
};

ScriptParse ParseKeyScript(std::string_view script);

// Reads a key script file whole into text. Gives why it cannot, in words
// that follow "cannot read FILE: " (a folder, not a regular file, larger
// than kMaxScriptFileBytes, or the system's reason), or "".
std::string ReadKeyScriptFile(const std::string& path, std::string& text);

// The script text that types this key (the inverse of parsing one key).
std::string KeyScriptName(const platform::BiosKey& key);

// The script of keys as they are typed, with the idle polls between them. A
// run of one named key is written as one <Name*N>, so that the text grows
// with the keys a user typed, not with the repeats a script typed.
class KeyScriptWriter {
 public:
  void Key(const platform::BiosKey& key);
  void Wait(long long polls);
  std::string Text() const;
  // Text() followed by Wait(polls), into text, reusing the room it has: a
  // script shown with every frame costs no allocation once it has room.
  void WriteWithWait(long long polls, std::string& text) const;

 private:
  void EndRun();

  std::string text_;
  std::string run_name_;  // the named key of the run being typed
  int run_ = 0;
};

}  // namespace emu
