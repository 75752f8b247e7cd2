// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/e2e/run_nebulor.h"
#include "tests/support/default_dialog.h"
#include "tests/support/read_back.h"
#include "tests/support/temp_folder.h"

using e2e::Lines;
using e2e::RunNebulor;

// Nine Enters take every default of the dialog, so the refusal comes after it. The message must be
// the last line of the screen left on standard output, with a blank line above it.
TEST(Headless, UnsupportedAdaptersAreRefusedAfterTheDialogWithExitZero) {
  for (const char* adapter : {"none", "ega-mono", "hercules", "pc3270"}) {
    const auto run = RunNebulor({"--video=headless", std::string("--adapter=") + adapter, "--keys=<Enter*9>"});
    EXPECT_EQ(run.exit_code, 0) << adapter;
    const auto lines = Lines(run.out);
    // This stops the test on short output, where size() - 2 would wrap around and index out of
    // range.
    ASSERT_GE(lines.size(), 2u) << adapter;
    EXPECT_EQ(lines[lines.size() - 2], "") << adapter;
    EXPECT_EQ(lines.back(), "Sorry.  Program requires either CGA, EGA, or VGA.") << adapter;
  }
}

// With no key script there is nothing to wait for, yet the run must still leave its screen on
// standard output, with the banner in the second row.
TEST(Headless, WithoutKeysTheProgramEndsAtOnceThroughItsExitPath) {
  const auto run = RunNebulor({"--video=headless"});
  EXPECT_EQ(run.exit_code, 0);
  const auto lines = Lines(run.out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "Nebulor 1.1");
}

// The wait puts Esc into the animation rather than the dialog. The final text screen goes to
// standard output, so empty output means that nothing was left on it.
TEST(Headless, EscInTheAnimationLeavesACleanTextScreen) {
  const auto run = RunNebulor({"--video=headless", "--keys=<Enter*9><wait 5><Esc>"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "");
}

// A run that gets as far as the program without keys prints its banner, so empty standard output
// shows that it never started. Each bad argument must give exactly one line of error.
TEST(Headless, UsageErrorsAndMalformedScriptsExitTwoBeforeTheProgramStarts) {
  for (const char* bad : {"--keys=<Enter*9><Bogus>", "--adapter=tandy", "--video=braille",
                          "--record=/nonexistent/run.gif", "--record=run.png"}) {
    const auto run = RunNebulor({"--video=headless", bad});
    EXPECT_EQ(run.exit_code, 2) << bad;
    EXPECT_EQ(run.out, "") << bad;
    EXPECT_EQ(Lines(run.err).size(), 1u) << bad << ": " << run.err;
  }
  // Positions count from 1: the characters 1 and 2 take the first two, so the unknown name opens
  // at 3.
  const auto run = RunNebulor({"--video=headless", "--keys=12<Bogus>"});
  EXPECT_NE(run.err.find("position 3"), std::string::npos) << run.err;
}

TEST(Headless, DefaultDialogScreen) {
  const test_support::TempFolder folder;
  const std::string path = folder.Path("dialog.txt");
  const auto run = RunNebulor({"--video=headless", "--keys=<Enter*9><text " + path + "><Esc>"});
  EXPECT_EQ(run.exit_code, 0);
  const auto lines = Lines(test_support::ReadWholeFile(path));
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[1], "Nebulor 1.1");
  // Indexes count from 0 and the reported rows from 1: i = 0 checks lines[10] as row 11, and i =
  // 13 checks lines[23] as row 24, which leaves row 25 blank.
  for (int i = 0; i < 14; ++i) EXPECT_EQ(lines[10 + i], test_support::kDefaultDialogRows[i]) << "row " << 11 + i;
  EXPECT_EQ(lines[24], "");
}

TEST(Headless, AFileTheCommandLineAskedForThatWasNotWrittenEndsTheRunWithExitOne) {
  const test_support::TempFolder folder;
  // The folder "missing" is never created, so neither file can be opened for writing.
  const std::string shot = folder.Path("missing/x.png"), text = folder.Path("missing/x.txt");
  const std::string saved = folder.Path("saved.png");
  struct Case {
    std::string keys;
    std::string last_line;  // of standard error
  };
  // In the second case a shot that succeeds stands between two that fail: the message must leave
  // it out and name the others in script order.
  const Case cases[] = {
      {"<shot " + shot + ">", "nebulor: exit status 1: <shot " + shot + "> was not saved"},
      {"<text " + text + "><shot " + saved + "><shot " + shot + ">",
       "nebulor: exit status 1: <text " + text + "> and <shot " + shot + "> were not saved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const auto run = RunNebulor({"--video=headless", "--keys=" + c.keys + "<Enter*9><Esc>"});
    EXPECT_EQ(run.exit_code, 1);
    const auto lines = Lines(run.err);
    ASSERT_FALSE(lines.empty());
    // Only the last line is compared, as a failed write may report itself earlier.
    EXPECT_EQ(lines.back(), c.last_line);
  }
  // Saved, the same shot ends the run as the program ends it.
  const auto run = RunNebulor({"--video=headless", "--keys=<shot " + saved + "><Enter*9><Esc>"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
}

TEST(Headless, AStandardOutputThatCannotBeWrittenEndsTheRunWithExitOne) {
  using e2e::StandardOutput;
  struct Case {
    std::vector<std::string> args;
    StandardOutput out;
    std::string reason;
  };
  const Case cases[] = {
      {{"--help"}, StandardOutput::kFull, "No space left on device"},
      {{"--version"}, StandardOutput::kFull, "No space left on device"},
      {{"--video=headless"}, StandardOutput::kFull, "No space left on device"},  // the final screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.reason);
    const auto run = RunNebulor(c.args, c.out);
    EXPECT_EQ(run.exit_code, 1);
    const auto lines = Lines(run.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "nebulor: write error: " + c.reason);
  }
}

TEST(Headless, AClosedStandardOutputFailsOnlyARunThatWritesThere) {
  // Node opens /dev/null in place of a standard stream closed at its start.
  if (std::getenv("NEBULOR_EXE") != nullptr) GTEST_SKIP() << "the build for node never sees a closed stream";
  using e2e::StandardOutput;
  // Help has text to write, so the write to the closed descriptor fails with EBADF, whose text
  // ends the message.
  const auto help = RunNebulor({"--help"}, StandardOutput::kClosed);
  EXPECT_EQ(help.exit_code, 1);
  EXPECT_EQ(help.err, "nebulor: write error: Bad file descriptor\n");
  // A run that leaves nothing to write needs no standard output.
  const auto run = RunNebulor({"--video=headless", "--keys=<Enter*9><wait 5><Esc>"}, StandardOutput::kClosed);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
}
