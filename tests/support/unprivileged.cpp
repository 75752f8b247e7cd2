// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/unprivileged.h"

#include <unistd.h>

#include "tests/support/child_process.h"

namespace test_support {

// Gives up root's rights in a child process, so that the test itself keeps them.
std::string RunUnprivileged(const std::function<std::string()>& check) {
  if (geteuid() != 0) return check();
  return RunInChild([&] {
    constexpr uid_t kNobody = 65534;
    // The group goes first: after setuid the right to change it is gone.
    return setgid(kNobody) == 0 && setuid(kNobody) == 0 ? check() : "cannot become nobody";
  });
}

}  // namespace test_support
