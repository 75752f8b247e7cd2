// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/web/query_options.h"

#include <array>
#include <string_view>

#include "emulator/command_line/escaped_text.h"
#include "emulator/message.h"

namespace emu {

namespace {

constexpr std::array<std::string_view, 3> kPageOptions{"adapter", "fps", "keys"};
constexpr std::array<std::string_view, 7> kCommandLineOnly{"video",    "record",     "record-format",    "scale",
                                                           "pictures", "fullscreen", "terminal-pictures"};

template <typename Names>
bool Among(const Names& names, std::string_view name) {
  for (const std::string_view known : names)
    if (known == name) return true;
  return false;
}

QueryOutcome Refuse(const std::string& message) { return {std::nullopt, {}, Message(message)}; }

}  // namespace

QueryOutcome ParseQuery(const std::vector<std::pair<std::string, std::string>>& query) {
  std::vector<std::string> arguments{"nebulor"};
  for (const auto& [name, value] : query) {
    if (Among(kCommandLineOnly, name)) return Refuse(name + " is an option of the command line only");
    if (!Among(kPageOptions, name)) return Refuse("unknown option '" + EscapedText(name) + "'");
    // A page reads no files.
    if (name == "keys" && value.starts_with("@")) return Refuse("keys=@FILE works on the command line only");
    arguments.push_back("--" + name + "=" + value);
  }
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  ParseOutcome parsed = ParseOptions(static_cast<int>(argv.size()), argv.data());
  if (!parsed.options) return {std::nullopt, {}, parsed.message};
  ScriptParse script = ParseKeyScript(parsed.options->keys);
  if (!script.error.empty()) return Refuse(script.error);
  return {std::move(parsed.options), std::move(script.items), ""};
}

}  // namespace emu
