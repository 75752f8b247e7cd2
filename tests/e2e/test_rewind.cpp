// SPDX-License-Identifier: GPL-3.0-or-later
// The program rewound at random over a long run: each frame a move shows is
// the one the first pass showed at that frame, pixel for pixel, and carries
// the key script that reaches it; going on from a rewound frame gives the
// first pass's frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/run_nebulor.h"
#include "tests/support/read_back.h"
#include "tests/support/temp_folder.h"

namespace {

// 30 spokes of 50 stars, the most there can be, and an intruder that passes
// close by.
constexpr const char* kDialog =
    "<C-x>30<Enter><C-x>50<Enter><C-x>0.75<Enter><C-x>-60<Enter><C-x>25<Enter><C-x>8<Enter><C-x>0.4<Enter>"
    "<C-x>-0.15<Enter><C-x>-0.05<Enter>";

// On VGA, whose frames are its page flips, a shot after waits of n polls in
// all shows frame n + 1: the first poll follows the first frame after the
// initial drawing.
constexpr long long kNewest = 3001;
constexpr long long kEnd = 3300;

std::string Wait(long long polls) { return polls > 0 ? "<wait " + std::to_string(polls) + ">" : ""; }

std::string Shot(const test_support::TempFolder& folder, const std::string& name) {
  return "<shot " + folder.Path(name) + ".png>";
}

test_support::IndexedPng Read(const test_support::TempFolder& folder, const std::string& name) {
  test_support::IndexedPng png;
  EXPECT_TRUE(test_support::ReadIndexedPng(folder.Path(name) + ".png", png)) << name;
  return png;
}

TEST(Rewind, EachFrameAMoveShowsIsTheFirstPassesWithTheScriptThatReachesIt) {
  std::mt19937 random(20261225);
  std::vector<long long> visits = {999, 1000, 1001, 1};
  for (int i = 0; i < 20; ++i) visits.push_back(std::uniform_int_distribution<long long>(1, kNewest)(random));
  std::shuffle(visits.begin(), visits.end(), random);

  const test_support::TempFolder folder;
  std::set<long long> frames(visits.begin(), visits.end());
  frames.insert(kEnd);
  std::string first = kDialog;
  long long polls = 0;
  for (const long long frame : frames) {
    first += Wait(frame - 1 - polls) + Shot(folder, "first-" + std::to_string(frame));
    polls = frame - 1;
  }
  ASSERT_EQ(e2e::RunNebulor({"--video=headless", "--keys=" + first + "<Esc>"}).exit_code, 0);

  std::string moves = std::string(kDialog) + Wait(kNewest - 1);
  long long at = kNewest;
  for (std::size_t i = 0; i < visits.size(); ++i) {
    const long long to = visits[i];
    if (to < at) moves += "<back " + std::to_string(at - to) + ">";
    if (to > at) moves += "<forward " + std::to_string(to - at) + ">";
    moves += Shot(folder, "visit-" + std::to_string(i));
    at = to;
  }
  // Running on from the last frame visited, past the newest.
  moves += Wait(kEnd - at) + Shot(folder, "went-on");
  const auto run = e2e::RunNebulor({"--video=headless", "--keys=" + moves + "<Esc>"});
  ASSERT_EQ(run.exit_code, 0) << run.err;

  const auto same = [&](const std::string& shown, long long frame) {
    SCOPED_TRACE(shown + " against frame " + std::to_string(frame));
    const test_support::IndexedPng now = Read(folder, shown);
    const test_support::IndexedPng then = Read(folder, "first-" + std::to_string(frame));
    EXPECT_EQ(now.width, then.width);
    EXPECT_TRUE(now.pixels == then.pixels);
    EXPECT_EQ(now.texts.at("nebulor-keys"), then.texts.at("nebulor-keys"));
  };
  for (std::size_t i = 0; i < visits.size(); ++i) same("visit-" + std::to_string(i), visits[i]);
  same("went-on", kEnd);
  // Frames apart differ, or the comparison above could not fail.
  EXPECT_FALSE(Read(folder, "first-999").pixels == Read(folder, "first-1000").pixels);
}

}  // namespace
