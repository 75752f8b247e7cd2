// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "app/driver.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/runtime.h"
#include "tests/support/test_machine.h"

using platform::Adapter;
using test_support::RunUntilHalt;
using test_support::TestMachine;

namespace {

// Nine Enter keys carry a run through the whole dialog and into the animation; keys appended after
// them are left for the animation to read.
const std::string kDefaultDialog(9, '\r');

// Types the keys and runs the whole program on the machine.
int RunProgram(test_support::TestMachine& machine, const std::string& keys) {
  // The keys are queued before the program starts, so each test fixes its whole input in advance.
  machine.Type(keys);
  return platform::RunProgram(NebulorMain);
}

}  // namespace

TEST(Driver, EscAsTheFirstKeyStillGivesOneStepAndOneMoreRedraw) {
  TestMachine run;
  EXPECT_EQ(RunProgram(run, kDefaultDialog + "\x1b"), 0);
  // The initial frame and the frame of the one pass.
  EXPECT_EQ(run.host.pages_shown, 2);
  EXPECT_FALSE(run.machine.Graphics().IsOpen());
  EXPECT_EQ(run.Row(1), "");  // text mode back, cleared, nothing written
}

TEST(Driver, KeysTypedAheadAreTakenOnePerPass) {
  const struct {
    const char* name;
    // Cases with a zero byte give their length, or the string would end at that byte. "a\x1b" and
    // "bc" are separate literals because b and c would otherwise be read as further hex digits of
    // the escape.
    std::string keys;
    // The initial frame plus one for each byte taken: "ab" and Esc make 1 + 3 = 4. An extended key
    // costs two passes, zero byte and scan code, and a scan code of 27 ends the run just as Esc
    // does.
    int frames;
    // Set where bytes follow the Esc: the run ends without reading them, so they must still be
    // waiting.
    bool left_over;
  } cases[] = {
      {"two keys then Esc", "ab\x1b", 4, false},
      {"Esc among keys",
       "a\x1b"
       "bc",
       3, true},
      {"extended key, then Esc", std::string("\0H\x1b", 3), 4, false},
      {"extended key whose scan code is 27", std::string("\0\x1b", 2), 3, false},
  };
  for (const auto& c : cases) {
    TestMachine run;
    EXPECT_EQ(RunProgram(run, kDefaultDialog + c.keys), 0) << c.name;
    EXPECT_EQ(run.host.pages_shown, c.frames) << c.name;
    EXPECT_EQ(run.machine.Keys().Available(), c.left_over) << c.name;
  }
}

TEST(Driver, EveryEndExitsWithZero) {
  {
    TestMachine run;
    run.host.poll_limit = 5;  // a user break during the animation
    EXPECT_EQ(RunProgram(run, kDefaultDialog), 0);
    EXPECT_EQ(run.host.pages_shown, 7);  // the initial frame and six passes
    EXPECT_FALSE(run.machine.Graphics().IsOpen());
  }
  {
    TestMachine run;  // a user break in the dialog
    // Two Enters fall short of the dialog's nine, so the run ends before graphics opens and the
    // banner is still on row 2.
    EXPECT_EQ(RunProgram(run, "\r\r"), 0);
    EXPECT_EQ(run.Row(2), "Nebulor 1.1");
  }
  for (const Adapter refused : {Adapter::kNone, Adapter::kEgaMono, Adapter::kHercules, Adapter::kPc3270}) {
    TestMachine run(refused);
    EXPECT_EQ(RunProgram(run, kDefaultDialog), 0);
    // Banner and dialog fill rows 1 to 24; the refusal's two line ends
    // scroll the screen twice.
    EXPECT_EQ(run.Row(24), "Sorry.  Program requires either CGA, EGA, or VGA.");
    EXPECT_EQ(run.Row(23), "");
    EXPECT_EQ(run.Row(25), "");
  }
}

TEST(ExitHandler, GraphicsErrorEndsThroughItWithZeroAndTheErrorLine) {
  test_support::TestMachine pc;
  const auto code = RunUntilHalt([] {
    // The handler has to be installed before the failing call, as the test expects the error to
    // end through it with code 0.
    InstallExitHandler();
    SetLineStyle(0, 0, 1);  // no graphics mode was opened
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(pc.Row(1), "BGI Error: Graphics not initialized (use InitGraph)");
}

namespace {
// EarlierHandler takes no arguments, so it counts through this variable; the test resets it first.
int earlier_runs = 0;
void EarlierHandler() { ++earlier_runs; }
}  // namespace

TEST(ExitHandler, RunsOnceClosesGraphicsAndHandsBackToTheEarlierHandler) {
  test_support::TestMachine pc(Adapter::kEga);
  earlier_runs = 0;
  const auto code = RunUntilHalt([] {
    // Set before InstallExitHandler, so that there is an earlier handler for it to hand back to.
    SetExitProc(EarlierHandler);
    InstallExitHandler();
    std::int16_t driver = 0, mode = 0;
    DetectGraph(driver, mode);
    RegisterBGIdriver(EgaVgaDriver);
    InitGraph(driver, mode, "");
    WriteText("gone");
    // A nonzero code shows that the handler replaces it: the run must still end with 0.
    Halt(255);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(earlier_runs, 1);
  EXPECT_FALSE(pc.machine.Graphics().IsOpen());
  EXPECT_EQ(GetExitProc(), nullptr);
}

TEST(GetKey, UpcaseKeysChangesOnlyLetters) {
  test_support::TestMachine pc;
  pc.Type("aZ{\x1b");
  UpcaseKeys = false;
  EXPECT_EQ(GetKey(), 'a');
  UpcaseKeys = true;
  EXPECT_EQ(GetKey(), 'Z');
  // '{' is code 123, one past 'z' at 122, so an upcase range that is one too wide would change it.
  EXPECT_EQ(GetKey(), '{');
  EXPECT_EQ(GetKey(), 27);
  // The flag is global, so it is put back for the tests that follow.
  UpcaseKeys = false;
}

TEST(Banner, TenLinesOnAClearedScreen) {
  test_support::TestMachine pc;
  // Leaves text on row 1, so the empty row expected there proves that the banner clears the
  // screen.
  WriteText("old text");
  ShowBanner();
  EXPECT_EQ(pc.Row(1), "");
  EXPECT_EQ(pc.Row(2), "Nebulor 1.1");
  EXPECT_NE(pc.Row(3), "");
  EXPECT_NE(pc.Row(4), "");
  EXPECT_EQ(pc.Row(5), "This program simulates a collision between a galaxy and a");
  EXPECT_EQ(pc.Row(6), "huge point mass, perhaps a black hole.  It shows a side view");
  EXPECT_EQ(pc.Row(7), "and a top view of the event.");
  EXPECT_EQ(pc.Row(8), "Hit ESC to terminate display.");
  EXPECT_NE(pc.Row(9), "");
  EXPECT_EQ(pc.Row(10), "");
  EXPECT_EQ(pc.machine.Text().CursorRow(), 11);
  EXPECT_EQ(pc.machine.Text().CursorColumn(), 1);
}
