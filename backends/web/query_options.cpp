// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/web/query_options.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "emulator/message.h"

namespace emu {

namespace {

// Every other option belongs to the command line alone and is refused.
constexpr std::array<std::string_view, 3> kPageOptions{"adapter", "fps", "keys"};

QueryOutcome Refuse(const std::string& message) { return {std::nullopt, {}, Message(message)}; }

}  // namespace

QueryOutcome ParseQuery(const std::vector<std::pair<std::string, std::string>>& query) {
  Options options;
  for (const auto& [given, value] : query) {
    // A name may be shortened as on the command line (ad=ega).
    const std::vector<std::string_view> named = OptionsNamed(given);
    if (named.size() != 1) return Refuse(UnresolvedOption(given, ""));
    const std::string name(named.front());
    if (std::find(kPageOptions.begin(), kPageOptions.end(), name) == kPageOptions.end())
      return Refuse(name + " is an option of the command line only");
    // A page reads no files.
    if (name == "keys" && value.starts_with("@")) return Refuse("keys=@FILE works on the command line only");
    // The refusals name the option as the query spells it.
    if (const std::string error = SetOption(name, value, name + "=", options); !error.empty()) return Refuse(error);
  }
  ScriptParse script = ParseKeyScript(options.keys);
  if (!script.error.empty()) return Refuse(script.error);
  return {std::move(options), std::move(script.items), ""};
}

}  // namespace emu
