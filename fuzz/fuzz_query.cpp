// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary page queries, the input split at NUL bytes into names and
// values in turn, as the page hands them over decoded. Checks that a refusal
// is one line naming the program, with no control character in it, and that
// a query of page options, shortened or not, means what the same command
// line means: the same options and the same key script when accepted, a
// refusal when refused.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/web/query_options.h"
#include "emulator/command_line/key_script.h"
#include "emulator/command_line/options.h"
#include "fuzz/fuzz_host.h"

namespace {

using Query = std::vector<std::pair<std::string, std::string>>;

Query Split(std::string_view input) {
  std::vector<std::string> words;
  for (std::size_t start = 0; start <= input.size();) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    words.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  Query query;
  for (std::size_t i = 0; i + 1 < words.size(); i += 2) query.emplace_back(words[i], words[i + 1]);
  return query;
}

// The command line a query of page options stands for; nothing when the
// page refuses the query before it reaches the command line's parser.
std::optional<std::vector<std::string>> CommandLine(const Query& query) {
  std::vector<std::string> words{"nebulor"};
  for (const auto& [name, value] : query) {
    // The word keeps the name as given: getopt_long resolves its shortening.
    const std::vector<std::string_view> named = emu::OptionsNamed(name);
    if (named.size() != 1 || (named[0] != "adapter" && named[0] != "fps" && named[0] != "keys")) return std::nullopt;
    if (named[0] == "keys" && value.starts_with('@')) return std::nullopt;
    words.push_back("--" + name + "=" + value);
  }
  return words;
}

emu::ParseOutcome Parse(const std::vector<std::string>& words) {
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  return emu::ParseOptions(static_cast<int>(argv.size()) - 1, argv.data());
}

bool OneLine(const std::string& message) {
  if (!message.starts_with("nebulor: ")) return false;
  for (const char c : message)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Query query = Split(std::string_view(reinterpret_cast<const char*>(data), size));
  const emu::QueryOutcome outcome = emu::ParseQuery(query);
  if (outcome.options) {
    if (!outcome.message.empty()) fuzz::Fail("an accepted query carries a message");
  } else {
    if (!OneLine(outcome.message)) fuzz::Fail("a refused query's message is not one clean line");
    if (!outcome.script.empty()) fuzz::Fail("a refused query carries a key script");
  }

  const auto words = CommandLine(query);
  if (!words) {
    if (outcome.options) fuzz::Fail("a query with a name the page refuses was accepted");
    return 0;
  }
  const emu::ParseOutcome parsed = Parse(*words);
  if (outcome.options) {
    if (!parsed.options || !(*parsed.options == *outcome.options))
      fuzz::Fail("a query gives other options than its command line");
    if (emu::ParseKeyScript(parsed.options->keys).items != outcome.script)
      fuzz::Fail("a query gives another key script than its command line");
  } else if (parsed.options && emu::ParseKeyScript(parsed.options->keys).error.empty()) {
    fuzz::Fail("a query was refused that its command line accepts");
  }
  return 0;
}
