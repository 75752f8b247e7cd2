// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>

#include "backends/terminal/status_line.h"

namespace {

using emu::HostStatus;
using emu::HostTime;
using emu::StatusLine;
using std::chrono::milliseconds;

// Checks what the status line says and when it falls silent, on a clock set by hand. Update is
// given the host's whole status and makes news of what differs from the one before; Tell adds
// messages of its own. Text and NextChange are then asked about chosen moments. News runs out
// kShown milliseconds after it came, while a pause and a frame position stay as long as they hold.
HostTime At(int ms) { return HostTime(milliseconds(ms)); }

// The helpers below start from this state and alter one field, so an update from it carries a
// single piece of news.
HostStatus Running(int fps = 60) {
  HostStatus status;
  status.fps = fps;
  return status;
}

HostStatus Paused() {
  HostStatus status = Running();
  status.paused = true;
  return status;
}

HostStatus WithNotice(const char* notice) {
  HostStatus status = Running();
  status.notice = notice;
  return status;
}

constexpr int kShown = std::chrono::duration_cast<milliseconds>(StatusLine::kShownFor).count();

TEST(StatusLine, TheStateARunStartsWithIsNoNews) {
  StatusLine line;
  line.Update(Running(30), At(0));
  line.Update(Running(30), At(10));
  EXPECT_EQ(line.Text(At(10)), "");
  // With nothing on the line, nothing will run out, so there is no moment to wake for.
  EXPECT_EQ(line.NextChange(At(10)), std::nullopt);
}

TEST(StatusLine, EachKeysEffectShowsForAFewSeconds) {
  struct Case {
    HostStatus after;
    const char* text;
  };
  const Case cases[] = {
      {Running(75), "75 fps"},
      {Running(0), "unpaced"},
      {WithNotice("screenshot saved to /p/nebulor-1.png"), "screenshot saved to /p/nebulor-1.png"},
      {WithNotice("recording to /p/nebulor-1.mp4"), "recording to /p/nebulor-1.mp4"},
  };
  for (const Case& c : cases) {
    StatusLine line;
    // Sets the 60 fps against which the next update is compared; as a first update, c.after would
    // be no news.
    line.Update(Running(), At(0));
    line.Update(c.after, At(1000));
    EXPECT_EQ(line.Text(At(1000)), c.text);
    // The text is there up to 1000 + kShown - 1 and gone at 1000 + kShown.
    EXPECT_EQ(line.Text(At(1000 + kShown - 1)), c.text);
    EXPECT_EQ(line.NextChange(At(1000)), At(1000 + kShown)) << c.text;
    // Frames keep coming with the same status: no news, and the line clears.
    line.Update(c.after, At(2000));
    // Had the repeated update at 2000 counted as news, the text would last until 2000 + kShown.
    EXPECT_EQ(line.Text(At(1000 + kShown)), "") << c.text;
    EXPECT_EQ(line.NextChange(At(1000 + kShown)), std::nullopt) << c.text;
  }
}

TEST(StatusLine, APauseStaysToldWhileItLasts) {
  StatusLine line;
  line.Update(Running(), At(0));
  line.Update(Paused(), At(100));
  EXPECT_EQ(line.Text(At(100)), "paused");
  EXPECT_EQ(line.Text(At(100 + 10 * kShown)), "paused");
  line.Update(Running(), At(50000));
  EXPECT_EQ(line.Text(At(50000)), "running");
  EXPECT_EQ(line.Text(At(50000 + kShown)), "");
}

TEST(StatusLine, MessagesFollowTheStatesAndTheLatestAreKept) {
  StatusLine line;
  line.Update(Running(), At(0));
  line.Tell("first", At(0));
  line.Update(Paused(), At(100));
  line.Tell("second", At(200));
  EXPECT_EQ(line.Text(At(200)), "paused - first - second");
  // The first message came at 0 and ends now; the second came at 200 and has 200 ms left.
  EXPECT_EQ(line.Text(At(kShown)), "paused - second");
  for (const char* message : {"a", "b", "c", "d"}) line.Tell(message, At(300));
  ASSERT_EQ(StatusLine::kMostMessages, 3u);
  // Room for three: second and a are pushed out before their time is up. The pause is a state and
  // takes none of the places.
  EXPECT_EQ(line.Text(At(300)), "paused - b - c - d");
  // The same message again is news again, told once.
  line.Tell("b", At(400));
  // At this moment c and d run out, while b, told again at 400, lasts until 400 + kShown.
  EXPECT_EQ(line.Text(At(300 + kShown)), "paused - b");
}

TEST(StatusLine, ANoticeWrittenAsAMessageTooIsToldOnce) {
  StatusLine line;
  line.Update(Running(), At(0));
  line.Update(WithNotice("screenshot saved to x.png"), At(100));
  line.Tell("screenshot saved to x.png", At(110));
  line.Update(WithNotice("screenshot saved to x.png"), At(120));
  EXPECT_EQ(line.Text(At(120)), "screenshot saved to x.png");
  // Cleared by the emulator, then the same notice again: news again.
  line.Update(Running(), At(200 + kShown));
  EXPECT_EQ(line.Text(At(200 + kShown)), "");
  line.Update(WithNotice("screenshot saved to x.png"), At(300 + kShown));
  EXPECT_EQ(line.Text(At(300 + kShown)), "screenshot saved to x.png");
}

// The frame shown while rewound or paused stays on the line as long as it
// applies, after the pause, and goes once the run is back at its newest.
TEST(StatusLine, TheFrameShownStaysNamedWhileRewound) {
  StatusLine line;
  line.Update(Running(), At(0));
  HostStatus rewound = Paused();
  rewound.position = "frame 12 of 34";
  line.Update(rewound, At(100));
  EXPECT_EQ(line.Text(At(100 + 10 * kShown)), "paused - frame 12 of 34");
  rewound.position = "frame 11 of 34";
  // The pause goes on and the new position replaces the old one, without a second entry.
  line.Update(rewound, At(200));
  EXPECT_EQ(line.Text(At(200 + 10 * kShown)), "paused - frame 11 of 34");
  // This status has neither pause nor position, so both leave the line at once and the return to
  // running is the news.
  line.Update(Running(), At(50000));
  EXPECT_EQ(line.Text(At(50000)), "running");
  EXPECT_EQ(line.Text(At(50000 + kShown)), "");
}

}  // namespace
