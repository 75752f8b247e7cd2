// SPDX-License-Identifier: GPL-3.0-or-later
// The page's settings, read from its URL query (?adapter=ega&fps=30&keys=...)
// with the meanings, checks and shortened names of the command line. Options
// that only a command line can have (the video, recordings, the window's
// size, the pictures folder, help, a key script read from a file) are
// refused.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "emulator/command_line/key_script.h"
#include "emulator/command_line/options.h"

namespace emu {

struct QueryOutcome {
  std::optional<Options> options;  // set when the program is to run
  std::vector<ScriptItem> script;  // the parsed key script, when it is
  std::string message;             // the one-line reason otherwise
};

// The query's pairs, already decoded, in their order.
QueryOutcome ParseQuery(const std::vector<std::pair<std::string, std::string>>& query);

}  // namespace emu
