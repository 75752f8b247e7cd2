// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a check in a child process, so that what it changes about its process
// (its user, its limits, its signals) ends with it.
#pragma once

#include <functional>
#include <string>

namespace test_support {

// Gives what check gives, run in a forked child.
std::string RunInChild(const std::function<std::string()>& check);

}  // namespace test_support
