// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary key scripts. Checks that a script is either refused with one line
// naming a position inside it and no items, or parsed into items that take no
// more room than its text, with every count and file name in range; and that
// the keys and waits of a parsed script, typed through the writer that makes
// the replay scripts, parse back to the same keys and waits.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "emulator/command_line/key_script.h"
#include "fuzz/fuzz_host.h"

using namespace emu;

namespace {

// Keys one by one and the waits that are not empty: what a replay keeps.
struct Typed {
  std::vector<platform::BiosKey> keys;
  std::vector<std::size_t> waits_before;  // keys typed before each wait
  std::vector<int> waits;
};

Typed TypedOf(const std::vector<ScriptItem>& items) {
  Typed typed;
  for (const ScriptItem& item : items) {
    if (const auto* keys = std::get_if<ScriptKeys>(&item)) {
      typed.keys.insert(typed.keys.end(), static_cast<std::size_t>(keys->count), keys->key);
    } else if (const auto* wait = std::get_if<ScriptWait>(&item); wait != nullptr && wait->polls > 0) {
      typed.waits_before.push_back(typed.keys.size());
      typed.waits.push_back(wait->polls);
    }
  }
  return typed;
}

void CheckRefusal(const ScriptParse& parse, std::size_t size) {
  if (!parse.items.empty()) fuzz::Fail("a refused script keeps items");
  if (parse.error.find('\n') != std::string::npos) fuzz::Fail("a refusal is more than one line");
  constexpr std::string_view kStart = "key script, position ";
  if (!parse.error.starts_with(kStart)) fuzz::Fail("a refusal names no position");
  std::size_t position = 0;
  std::size_t at = kStart.size();
  for (; at < parse.error.size() && parse.error[at] >= '0' && parse.error[at] <= '9'; ++at)
    position = position * 10 + static_cast<std::size_t>(parse.error[at] - '0');
  if (position < 1 || position > size || parse.error.compare(at, 2, ": ") != 0)
    fuzz::Fail("a refusal's position lies outside the script");
}

void CheckItems(const std::vector<ScriptItem>& items, std::size_t size) {
  if (items.size() > size) fuzz::Fail("more items than characters");
  for (const ScriptItem& item : items) {
    if (const auto* keys = std::get_if<ScriptKeys>(&item)) {
      if (keys->count < 1 || keys->count > kMaxScriptCount) fuzz::Fail("a repeat count out of range");
    } else if (const auto* wait = std::get_if<ScriptWait>(&item)) {
      if (wait->polls < 0 || wait->polls > kMaxScriptCount) fuzz::Fail("a wait out of range");
    } else if (const auto* shot = std::get_if<ScriptShot>(&item)) {
      if (shot->path.empty()) fuzz::Fail("a shot without a file");
    } else if (const auto* text = std::get_if<ScriptText>(&item)) {
      if (text->path.empty()) fuzz::Fail("a text without a file");
    } else if (const auto* move = std::get_if<ScriptMove>(&item)) {
      if (move->frames < -kMaxScriptCount || move->frames > kMaxScriptCount) fuzz::Fail("a move out of range");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  const ScriptParse parse = ParseKeyScript(script);
  if (!parse.error.empty()) {
    CheckRefusal(parse, size);
    return 0;
  }
  CheckItems(parse.items, size);

  // The writer takes keys one at a time; huge repeats are the parser's part.
  long long keys = 0;
  for (const ScriptItem& item : parse.items)
    if (const auto* typed = std::get_if<ScriptKeys>(&item)) keys += typed->count;
  if (keys > 100000) return 0;
  const Typed typed = TypedOf(parse.items);
  KeyScriptWriter writer;
  std::size_t next_wait = 0;
  for (std::size_t k = 0; k <= typed.keys.size(); ++k) {
    for (; next_wait < typed.waits.size() && typed.waits_before[next_wait] == k; ++next_wait)
      writer.Wait(typed.waits[next_wait]);
    if (k < typed.keys.size()) writer.Key(typed.keys[k]);
  }
  const std::string replay = writer.Text();
  const ScriptParse again = ParseKeyScript(replay);
  if (!again.error.empty()) fuzz::Fail("the writer's script does not parse");
  const Typed replayed = TypedOf(again.items);
  if (replayed.keys != typed.keys || replayed.waits != typed.waits || replayed.waits_before != typed.waits_before)
    fuzz::Fail("the writer's script types other keys or waits");
  return 0;
}
