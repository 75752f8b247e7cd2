// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a check as a user without privileges: root may write in any folder,
// so a folder without write permission stops only such a user.
#pragma once

#include <functional>
#include <string>

namespace test_support {

// Gives what check gives, run in a child process as user nobody when the
// test runs as root, else run here.
std::string RunUnprivileged(const std::function<std::string()>& check);

}  // namespace test_support
