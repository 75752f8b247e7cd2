// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "backends/window/title_cache.h"

namespace emu {
namespace {

// Frame after frame, the title is given only where it reads otherwise.
TEST(TitleCache, GivesTheTitleOnlyWhenItReadsOtherwise) {
  const auto status = [](int reached, bool paused = false, std::string notice = "") {
    return HostStatus{paused, false, 60, "<Enter>", reached, std::move(notice), false};
  };
  const struct {
    const char* step;
    HostStatus status;
    bool ended, unseen;
    std::optional<std::string> title;
  } steps[] = {
      {"the first frame", status(-1), false, false, "Nebulor - 60 fps - Ctrl+Break quits"},
      {"the same", status(-1), false, false, std::nullopt},
      {"the rate reached, within the jitter", status(59), false, false, std::nullopt},
      {"the rate reached, short", status(41), false, false, "Nebulor - set 60, running 41 fps - Ctrl+Break quits"},
      {"unseen", status(41), false, true, "Nebulor - 60 fps - Ctrl+Break quits"},
      {"unseen, bursts", status(400), false, true, std::nullopt},
      {"paused", status(400, true), false, true, "Nebulor - 60 fps - paused - Ctrl+Break quits"},
      {"a notice", status(400, true, "screenshot saved to /p/a.png"), false, true,
       "Nebulor - 60 fps - paused - screenshot saved to /p/a.png - Ctrl+Break quits"},
      {"the notice again", status(400, true, "screenshot saved to /p/a.png"), false, true, std::nullopt},
      {"the notice gone", status(400, true), false, true, "Nebulor - 60 fps - paused - Ctrl+Break quits"},
      {"ended", status(400, true), true, false, "Nebulor - ended - any key closes"},
      {"ended, the run's status moves", status(12), true, false, std::nullopt},
  };
  TitleCache cache;
  for (const auto& s : steps) EXPECT_EQ(cache.Update(s.status, s.ended, s.unseen), s.title) << s.step;
}

}  // namespace
}  // namespace emu
