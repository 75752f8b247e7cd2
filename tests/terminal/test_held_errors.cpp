// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "backends/terminal/held_errors.h"

namespace {

using emu::HeldErrors;

// What the terminal's side of a pty has been sent, waiting a little for it.
std::string Arrived(int master) {
  std::string got;
  pollfd in{master, POLLIN, 0};
  char buffer[256];
  // The 200 ms start again after every read, so the text counts as complete once the terminal has
  // been quiet that long.
  while (poll(&in, 1, 200) == 1) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

void Say(const char* text) { ASSERT_EQ(write(STDERR_FILENO, text, std::strlen(text)), ssize_t(std::strlen(text))); }

// Standard error on a terminal of the test's own, put back afterwards.
class HeldErrorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    termios modes{};
    tcgetattr(slave_, &modes);
    // Raw mode turns output processing off; otherwise each \n would arrive as \r\n and the
    // comparisons would fail.
    cfmakeraw(&modes);
    tcsetattr(slave_, TCSANOW, &modes);
    // The copy must be taken before dup2 replaces descriptor 2, since TearDown restores standard
    // error from it.
    saved_ = dup(STDERR_FILENO);
    dup2(slave_, STDERR_FILENO);
  }
  void TearDown() override {
    dup2(saved_, STDERR_FILENO);
    for (const int fd : {saved_, slave_, master_}) close(fd);
  }
  int master_ = -1;
  int slave_ = -1;
  int saved_ = -1;
};

TEST_F(HeldErrorsTest, LinesWaitUntilTheTerminalIsRestoredAndComeOutInOrder) {
  {
    HeldErrors errors;
    errors.Hold();
    ASSERT_GE(errors.Fd(), 0);
    Say("first\n");
    // One line is drained before Release and the other is left for it to find, so the order must
    // hold across both ways.
    errors.Drain();
    Say("second\n");
    EXPECT_EQ(Arrived(master_), "");
    // A crash line goes straight to the terminal.
    ASSERT_EQ(write(errors.ErrorFd(), "now\n", 4), 4);
    EXPECT_EQ(Arrived(master_), "now\n");
    errors.Release();
    EXPECT_EQ(Arrived(master_), "first\nsecond\n");
    Say("after\n");
    EXPECT_EQ(Arrived(master_), "after\n");
    // Written after Release but read after the destructor, which must neither hold this line back
    // nor lose it.
    Say("held by no one\n");
  }
  EXPECT_EQ(Arrived(master_), "held by no one\n");
}

TEST_F(HeldErrorsTest, EachFinishedLineIsToldAsItIsDrained) {
  HeldErrors errors;
  errors.Hold();
  ASSERT_GE(errors.Fd(), 0);
  std::vector<std::string> told;
  const auto tell = [&told](std::string_view line) { told.emplace_back(line); };
  // The tw has no newline yet, so it is kept between drains and told as two when the next write
  // completes it.
  Say("one\ntw");
  errors.Drain(tell);
  EXPECT_EQ(told, (std::vector<std::string>{"one"}));
  Say("o\n\nthree\n");
  errors.Drain(tell);
  EXPECT_EQ(told, (std::vector<std::string>{"one", "two", "", "three"}));
  // A line that never ends is told in parts.
  Say(std::string(5000, 'x').c_str());
  errors.Drain(tell);
  // The 5000 bytes add one part of 4096 to the four lines told before; the other 904 are still
  // waiting.
  ASSERT_EQ(told.size(), 5u);
  EXPECT_EQ(told.back(), std::string(4096, 'x'));
  // Telling a line does not use it up: Release still writes everything to the terminal, the 904
  // untold bytes included.
  errors.Release();
  EXPECT_EQ(Arrived(master_), "one\ntwo\n\nthree\n" + std::string(5000, 'x'));
}

TEST(HeldErrors, StandardErrorThatIsNoTerminalIsLeftAlone) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const int saved = dup(STDERR_FILENO);
  dup2(ends[1], STDERR_FILENO);
  {
    HeldErrors errors;
    errors.Hold();
    EXPECT_EQ(errors.Fd(), -1);
    Say("direct\n");
  }
  dup2(saved, STDERR_FILENO);
  close(saved);
  // With the write end closed here too, a read from an empty pipe gives 0 instead of blocking.
  close(ends[1]);
  char buffer[16] = {};
  EXPECT_EQ(read(ends[0], buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "direct\n");
  close(ends[0]);
}

}  // namespace
