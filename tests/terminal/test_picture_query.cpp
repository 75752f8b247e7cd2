// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "backends/terminal/picture_query.h"

namespace {

using emu::PictureReplies;
using emu::ReadPictureReplies;
using emu::TerminalPictures;

// Checks how a terminal's answers decide the kind of pictures it gets, and that keys typed among
// the answers are kept. The first tests hand fixed bytes to ReadPictureReplies and compare the
// query strings. The AskTerminal tests run AskTerminalPictures on a pty, where the test plays the
// terminal: it may write an answer beforehand, and afterwards reads what was asked.
constexpr char kVt340[] = "\033[?63;1;2;3;4;6;9;15;16;22;29c";
// Unlike the answer above, this one has no 4 among the numbers after the class, so it does not
// lead to sixel.
constexpr char kXterm[] = "\033[?64;1;2;6;9;15;16;17;18;21;22;28c";
// An OK here outranks sixel, but it settles nothing until the device attributes have arrived as
// well.
constexpr char kKittyOk[] = "\033_Gi=31;OK\033\\";

TEST(PictureReplies, TheAnswersChooseTheKind) {
  struct Case {
    std::string bytes;
    TerminalPictures kind;
    const char* typed;
  };
  const Case cases[] = {
      {kVt340, TerminalPictures::kSixel, ""},
      {kXterm, TerminalPictures::kBraille, ""},
      {"\033[?1;2c", TerminalPictures::kBraille, ""},  // a VT100: its one feature is 2
      {"\033[?62;42;44c", TerminalPictures::kBraille, ""},
      {"\033[?4;1c", TerminalPictures::kBraille, ""},  // a class of 4 names no feature
      {std::string(kKittyOk) + kXterm, TerminalPictures::kKitty, ""},
      {std::string(kKittyOk) + kVt340, TerminalPictures::kKitty, ""},
      {std::string("\033_Gi=31;ENOENT:no pictures here\033\\") + kVt340, TerminalPictures::kSixel, ""},
      // No device attributes yet: the terminal did not answer in time.
      {kKittyOk, TerminalPictures::kAuto, ""},
      {"", TerminalPictures::kAuto, ""},
      {"\033[?63;4", TerminalPictures::kAuto, "\033[?63;4"},
      // Keys typed around the answers are kept, in order.
      {std::string("12\r") + kVt340 + "\033[A", TerminalPictures::kSixel, "12\r\033[A"},
      {std::string("\033") + kXterm + "x", TerminalPictures::kBraille, "\033x"},
      {"\033[?2004h5", TerminalPictures::kAuto, "\033[?2004h5"},
  };
  for (const Case& c : cases) {
    const PictureReplies replies = ReadPictureReplies(c.bytes);
    // PrintToString escapes the control bytes, so a failure message does not send them to the
    // terminal running the tests.
    EXPECT_EQ(replies.Kind(), c.kind) << testing::PrintToString(c.bytes);
    EXPECT_EQ(replies.typed, c.typed) << testing::PrintToString(c.bytes);
  }
}

TEST(PictureReplies, KittyIsAskedWhereNoMultiplexerTakesItForATitle) {
  // The device attributes are requested last, so a terminal that ignores the kitty query still has
  // a question to answer.
  EXPECT_EQ(emu::PictureQueries(true), "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\\033[c");
  EXPECT_EQ(emu::PictureQueries(false), "\033[c");
  for (const char* term : {"xterm-256color", "xterm-kitty", "foot", "mlterm"}) {
    EXPECT_TRUE(emu::MayAskKitty(term, false)) << term;
    EXPECT_FALSE(emu::MayAskKitty(term, true)) << term;  // TERM set by hand inside tmux
  }
  // A null name stands for an unset TERM, which does not forbid the question.
  EXPECT_TRUE(emu::MayAskKitty(nullptr, false));
  for (const char* term : {"tmux-256color", "screen", "screen.xterm-256color", "linux"})
    EXPECT_FALSE(emu::MayAskKitty(term, false)) << term;
}

// A terminal of the test's own: what it is asked, and how it answers.
class AskTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    // The master side acts as the terminal, the slave side is what the program reads and writes.
    ASSERT_EQ(openpty(&terminal_, &program_, nullptr, nullptr, nullptr), 0);
    termios modes{};
    tcgetattr(program_, &modes);
    // Without raw mode the answer, which has no newline, would stay in the line buffer, and its
    // echo would mix with what Asked reads.
    cfmakeraw(&modes);
    tcsetattr(program_, TCSANOW, &modes);
  }
  void TearDown() override {
    close(program_);
    close(terminal_);
  }
  std::string Asked() {
    char buffer[256];
    // Blocks when nothing was sent, so call it after the program's side has written its queries.
    const ssize_t n = read(terminal_, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "";
  }
  int terminal_ = -1;
  int program_ = -1;
};

TEST_F(AskTerminal, AnAnswerEndsTheWait) {
  const std::string answer = std::string("7") + kVt340;
  // The answer is already waiting when the question is put, so AskTerminalPictures must not
  // discard pending input.
  ASSERT_EQ(write(terminal_, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
  const auto start = std::chrono::steady_clock::now();
  const PictureReplies replies = emu::AskTerminalPictures(program_, program_, false, std::chrono::seconds(30));
  // The bound leaves room for a slow machine, yet is well under the 30 seconds that a wait
  // ignoring the answer would take.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(replies.Kind(), TerminalPictures::kSixel);
  EXPECT_EQ(replies.typed, "7");
  EXPECT_EQ(Asked(), "\033[c");
}

TEST_F(AskTerminal, ATerminalThatSaysNothingIsWaitedForUntilTheDeadline) {
  const auto start = std::chrono::steady_clock::now();
  const PictureReplies replies = emu::AskTerminalPictures(program_, program_, true, std::chrono::milliseconds(100));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_EQ(replies.Kind(), TerminalPictures::kAuto);
  EXPECT_EQ(Asked(), emu::PictureQueries(true));
}

}  // namespace
