// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the nebulor executable and collects what it wrote and how it ended.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Where the program's standard output goes: into Outcome::out, to a device
// that is always full, or nowhere, closed.
enum class StandardOutput { kCaptured, kFull, kClosed };

Outcome RunNebulor(const std::vector<std::string>& args, StandardOutput out = StandardOutput::kCaptured);

std::vector<std::string> Lines(const std::string& text);

}  // namespace e2e
