// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "backends/window/title_cache.h"

namespace emu {
namespace {

using std::chrono::milliseconds;

HostStatus Status(int reached, bool paused = false, std::string notice = "", int fps = 60) {
  return HostStatus{paused, false, fps, "<Enter>", reached, std::move(notice), false};
}

// A clock of the test's own, from an arbitrary start.
HostTime At(int ms) { return HostTime{} + std::chrono::hours(1) + milliseconds(ms); }

// Step after step, spaced so that none is held back, the title is given only
// where it reads otherwise.
TEST(TitleCache, GivesTheTitleOnlyWhenItReadsOtherwise) {
  const struct {
    const char* step;
    HostStatus status;
    bool ended, unseen;
    std::optional<std::string> title;
  } steps[] = {
      {"the first frame", Status(-1), false, false, "Nebulor - 60 fps - Ctrl+Break quits"},
      {"the same", Status(-1), false, false, std::nullopt},
      {"the rate reached, within the jitter", Status(59), false, false, std::nullopt},
      {"the rate reached, short", Status(41), false, false, "Nebulor - set 60, running 41 fps - Ctrl+Break quits"},
      {"unseen", Status(41), false, true, "Nebulor - 60 fps - Ctrl+Break quits"},
      {"unseen, bursts", Status(400), false, true, std::nullopt},
      {"paused", Status(400, true), false, true, "Nebulor - 60 fps - paused - Ctrl+Break quits"},
      {"a notice", Status(400, true, "screenshot saved to /p/a.png"), false, true,
       "Nebulor - 60 fps - paused - screenshot saved to /p/a.png - Ctrl+Break quits"},
      {"the notice again", Status(400, true, "screenshot saved to /p/a.png"), false, true, std::nullopt},
      {"the notice gone", Status(400, true), false, true, "Nebulor - 60 fps - paused - Ctrl+Break quits"},
      {"ended", Status(400, true), true, false, "Nebulor - ended - any key closes"},
      {"ended, the run's status moves", Status(12), true, false, std::nullopt},
  };
  TitleCache cache;
  int ms = 0;
  for (const auto& s : steps) {
    EXPECT_EQ(cache.Update(s.status, s.ended, s.unseen, At(ms)), s.title) << s.step;
    EXPECT_EQ(cache.Due(), std::nullopt) << s.step;
    ms += 1100;
  }
}

// An unpaced run shows a frame each millisecond, each with another rate
// reached: the title changes once a second, naming the rate of that moment.
TEST(TitleCache, AnUnpacedRunRetitlesOnceASecond) {
  TitleCache cache;
  std::vector<std::pair<int, std::string>> given;
  for (int ms = 0; ms < 5000; ++ms) {
    const int reached = ms < 1000 ? -1 : 3000 + ms % 97;
    if (std::optional<std::string> title = cache.Update(Status(reached, false, "", 0), false, false, At(ms)))
      given.emplace_back(ms, *title);
  }
  const auto running = [](int fps) {
    return "Nebulor - unpaced, running " + std::to_string(fps) + " fps - Ctrl+Break quits";
  };
  const std::vector<std::pair<int, std::string>> expected = {
      {0, "Nebulor - unpaced - Ctrl+Break quits"},
      {1000, running(3030)},
      {2000, running(3060)},
      {3000, running(3090)},
      {4000, running(3023)},
  };
  EXPECT_EQ(given, expected);
}

// What changes within half a second of the last title waits till then, and
// the latest of it is given: a pause and its end in between leave nothing.
TEST(TitleCache, HoldsAChangeUntilHalfASecondAfterTheLastTitle) {
  TitleCache cache;
  ASSERT_TRUE(cache.Update(Status(-1), false, false, At(0)));
  EXPECT_EQ(cache.Update(Status(-1, true), false, false, At(100)), std::nullopt);
  EXPECT_EQ(cache.Due(), At(500));
  EXPECT_EQ(cache.TakeDue(At(499)), std::nullopt);
  EXPECT_EQ(cache.Update(Status(-1, true, "screenshot saved to /p/a.png"), false, false, At(200)), std::nullopt);
  EXPECT_EQ(cache.TakeDue(At(520)), "Nebulor - 60 fps - paused - screenshot saved to /p/a.png - Ctrl+Break quits");
  EXPECT_EQ(cache.Due(), std::nullopt);

  EXPECT_EQ(cache.Update(Status(-1, true), false, false, At(600)), std::nullopt);
  EXPECT_EQ(cache.Update(Status(-1, true, "screenshot saved to /p/a.png"), false, false, At(700)), std::nullopt);
  EXPECT_EQ(cache.Due(), std::nullopt);
  EXPECT_EQ(cache.Update(Status(-1), true, false, At(800)), std::nullopt);
  EXPECT_EQ(cache.Due(), At(1020));
  EXPECT_EQ(cache.Update(Status(-1), true, false, At(1020)), "Nebulor - ended - any key closes");
}

}  // namespace
}  // namespace emu
