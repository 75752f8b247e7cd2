// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings and pictures made by the headless host, checked against each
// other and decoded by Debian's ffmpeg.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/run_nebulor.h"
#include "tests/support/monitor.h"
#include "tests/support/read_back.h"
#include "tests/support/temp_folder.h"

namespace {

using Picture = std::vector<platform::Rgb>;

TEST(Recordings, ALosslessVideoHoldsExactlyTheFramesThatShotsAfterTheSameStepsGive) {
  for (const char* adapter : {"vga", "ega", "cga"}) {
    SCOPED_TRACE(adapter);
    test_support::TempFolder folder;
    const std::string video = folder.Path("run.mkv");
    // A shot of the dialog as it first shows, then one of each of the first
    // animation frames.
    std::string keys = "<shot " + folder.Path("dialog.png") + "><Enter*9>";
    constexpr int kShots = 4;
    for (int i = 0; i < kShots; ++i) keys += "<shot " + folder.Path(std::to_string(i) + ".png") + "><wait 1>";
    const e2e::Outcome outcome = e2e::RunNebulor(
        {"--video=headless", std::string("--adapter=") + adapter, "--record=" + video, "--keys=" + keys});
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "nebulor: key script ended: user break\n");

    const std::vector<Picture> frames = test_support::DecodeVideo(video, 640, 480);
    test_support::IndexedPng png;
    ASSERT_TRUE(test_support::ReadIndexedPng(folder.Path("dialog.png"), png));
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(frames[0] == test_support::OnMonitor(png)) << "the dialog";
    // The animation's shots follow one another from its first frame, and
    // the frame shown when the script ran out ends the video.
    std::vector<Picture> shots;
    for (int i = 0; i < kShots; ++i) {
      ASSERT_TRUE(test_support::ReadIndexedPng(folder.Path(std::to_string(i) + ".png"), png));
      shots.push_back(test_support::OnMonitor(png));
    }
    const auto first = std::find(frames.begin(), frames.end(), shots[0]);
    ASSERT_NE(first, frames.end()) << "no frame is the first shot";
    ASSERT_EQ(frames.end() - first, kShots + 1);
    for (int i = 0; i < kShots; ++i) EXPECT_TRUE(first[i] == shots[static_cast<std::size_t>(i)]) << "shot " << i;
  }
}

TEST(Recordings, APictureThatCannotBeWrittenIsOneLineAndTheRunGoesOn) {
  test_support::TempFolder folder;
  const std::string text = folder.Path("after.txt");
  const e2e::Outcome outcome =
      e2e::RunNebulor({"--video=headless", "--keys=<shot /dev/full><text /dev/full><text " + text + "><Enter*9><Esc>"});
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.err,
            "nebulor: cannot write /dev/full: No space left on device\n"
            "nebulor: cannot write /dev/full: No space left on device\n"
            "nebulor: exit status 1: <shot /dev/full> and <text /dev/full> were not saved\n");
  EXPECT_NE(test_support::ReadWholeFile(text), "");
}

}  // namespace
