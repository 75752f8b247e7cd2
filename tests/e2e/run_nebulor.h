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

Outcome RunNebulor(const std::vector<std::string>& args);

std::vector<std::string> Lines(const std::string& text);

}  // namespace e2e
