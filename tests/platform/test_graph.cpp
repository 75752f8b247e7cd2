// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graph.h"
#include "platform/runtime.h"
#include "tests/support/modes.h"
#include "tests/support/pixels.h"
#include "tests/support/test_machine.h"

namespace {

using test_support::PixelAt;

using platform::Adapter;
using test_support::RunUntilHalt;
using test_support::TestMachine;

// Checks the graphics calls from detecting an adapter to closing the mode again. A drawing call
// needs an open mode, and InitGraph opens one only after a suitable driver has been registered on
// the current TestMachine; without a mode, drawing ends the program with an error line on the text
// screen. Once a mode is open, drawing goes to the active page and through the viewport, while the
// visual page decides what is shown. The tests look at the pages and text rows directly and at the
// host's count of pages shown.
TEST(DetectGraph, ReportsTheInstalledAdapter) {
  struct Case {
    Adapter adapter;
    std::int16_t driver, mode;
  };
  std::vector<Case> cases = {Case{Adapter::kEgaMono, 5, 3}, Case{Adapter::kHercules, 7, 0},
                             Case{Adapter::kPc3270, 10, 0}, Case{Adapter::kNone, -2, 0}};
  for (const test_support::AdapterMode& m : test_support::AdapterModes())
    cases.push_back({m.adapter, m.driver, m.mode});
  for (const Case& c : cases) {
    TestMachine m(c.adapter);
    // No case expects 99, so a value that DetectGraph failed to write would be noticed.
    std::int16_t driver = 99;
    std::int16_t mode = 99;
    DetectGraph(driver, mode);
    EXPECT_EQ(driver, c.driver);
    EXPECT_EQ(mode, c.mode) << c.driver;
  }
}

TEST(InitGraph, OpensOnlyWhatARegisteredDriverServes) {
  struct Case {
    const char* name;
    const GraphDriver* registered;
    std::int16_t driver, mode;
    bool opens;
  };
  // The machine has a VGA adapter in every case, yet the CGA and MCGA modes open: the registered
  // driver and the requested pair decide here.
  for (const Case& c :
       {Case{"vga", &EgaVgaDriver, 9, 2, true}, Case{"ega64", &EgaVgaDriver, 4, 0, true},
        Case{"cga", &CgaDriver, 1, 4, true}, Case{"mcga", &CgaDriver, 2, 5, true},
        Case{"nothing registered", nullptr, 9, 2, false}, Case{"wrong driver", &CgaDriver, 3, 1, false},
        Case{"no such mode", &EgaVgaDriver, 9, 0, false}, Case{"unsupported adapter", &EgaVgaDriver, 7, 0, false}}) {
    SCOPED_TRACE(c.name);
    TestMachine m(Adapter::kVga);
    if (c.registered != nullptr) RegisterBGIdriver(*c.registered);
    std::int16_t driver = c.driver;
    std::int16_t mode = c.mode;
    InitGraph(driver, mode, "");
    const platform::GraphicsDevice& g = m.machine.Graphics();
    // The checks below read the open mode, so a wrong answer stops the test at this point.
    ASSERT_EQ(g.IsOpen(), c.opens);
    if (!g.IsOpen()) continue;
    EXPECT_EQ(g.Mode().driver, c.driver);
    EXPECT_EQ(g.Mode().mode, c.mode);
    EXPECT_TRUE(m.machine.Shown().graphics);
  }
}

// Registration belongs to the machine. The inner block destroys the first one before the second is
// created, and InitGraph then finds no driver.
TEST(InitGraph, DriversRegisteredOnOneMachineDoNotCarryOver) {
  {
    TestMachine m(Adapter::kVga);
    RegisterBGIdriver(EgaVgaDriver);
  }
  TestMachine m(Adapter::kVga);
  std::int16_t driver = 9;
  std::int16_t mode = 2;
  InitGraph(driver, mode, "");
  EXPECT_FALSE(m.machine.Graphics().IsOpen());
}

// Opens the VGA mode the tests below share. The driver has to be registered first, or InitGraph
// would open nothing.
void OpenVga() {
  RegisterBGIdriver(EgaVgaDriver);
  std::int16_t driver = 9;
  std::int16_t mode = 2;
  InitGraph(driver, mode, "");
}

TEST(Graph, ScreenMeasuresWithAndWithoutAMode) {
  TestMachine m(Adapter::kEga);
  std::uint16_t xasp = 0;
  std::uint16_t yasp = 0;
  // Without a mode the ratio is 1 to 1, which also keeps a caller that divides by it away from
  // zero.
  GetAspectRatio(xasp, yasp);
  EXPECT_EQ(xasp, 1);
  EXPECT_EQ(yasp, 1);

  RegisterBGIdriver(EgaVgaDriver);
  std::int16_t driver = 3;
  std::int16_t mode = 1;
  InitGraph(driver, mode, "");
  GetAspectRatio(xasp, yasp);
  // EGA pixels are taller than wide, hence 7750 to 10000. The maxima below are the last
  // coordinates, one less than the 640 by 350 size.
  EXPECT_EQ(xasp, 7750);
  EXPECT_EQ(yasp, 10000);
  EXPECT_EQ(GetMaxX(), 639);
  EXPECT_EQ(GetMaxY(), 349);
}

TEST(Graph, OperationsReachTheActivePageThroughTheViewport) {
  TestMachine m(Adapter::kVga);
  OpenVga();
  const platform::GraphicsDevice& g = m.machine.Graphics();
  SetLineStyle(0, 0, 1);
  SetActivePage(1);
  // Coordinates now count from (100, 50): the rectangle's far corner (3, 3) lands on (103, 53),
  // and the circle's centre on (150, 100). The last argument turns clipping on.
  SetViewPort(100, 50, 200, 150, true);
  ClearViewPort();
  SetColor(12);
  Rectangle(0, 0, 3, 3);
  Circle(50, 50, 2);
  // This would land on (99, 60), one column left of the viewport.
  PutPixel(-1, 10, 14);  // clipped
  PutPixel(10, 10, 14);
  EXPECT_EQ(PixelAt(g, 1, 100, 50), 12);
  EXPECT_EQ(PixelAt(g, 1, 103, 53), 12);
  EXPECT_EQ(PixelAt(g, 1, 152, 100), 12);
  EXPECT_EQ(PixelAt(g, 1, 150, 102), 12);
  EXPECT_EQ(PixelAt(g, 1, 110, 60), 14);
  EXPECT_EQ(PixelAt(g, 1, 99, 60), 0);
  // Page 0 must stay blank, as everything was drawn on page 1.
  for (const std::uint8_t v : g.Page(0)) ASSERT_EQ(v, 0);
}

TEST(Graph, SetVisualPageShowsThePageAndTellsTheHost) {
  TestMachine m(Adapter::kVga);
  OpenVga();
  SetActivePage(1);
  PutPixel(0, 0, 15);
  // Drawing on a hidden page does not reach the host; only SetVisualPage does.
  EXPECT_EQ(m.host.pages_shown, 0);
  SetVisualPage(1);
  EXPECT_EQ(m.host.pages_shown, 1);
  EXPECT_EQ(m.machine.Graphics().VisualPage(), 1);
  EXPECT_EQ(m.machine.Shown().pixels[0], 15);
  SetVisualPage(0);
  EXPECT_EQ(m.host.pages_shown, 2);
  EXPECT_EQ(m.machine.Shown().pixels[0], 0);
}

// Each operation runs on a new machine, since the first call already ends the program.
TEST(Graph, EveryDrawingOperationWithoutAModeEndsTheProgramWithTheErrorLine) {
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"SetLineStyle", [] { SetLineStyle(0, 0, 1); }},
      {"Rectangle", [] { Rectangle(0, 0, 5, 5); }},
      {"SetActivePage", [] { SetActivePage(1); }},
      {"SetVisualPage", [] { SetVisualPage(1); }},
      {"SetViewPort", [] { SetViewPort(1, 1, 5, 5, true); }},
      {"ClearViewPort", [] { ClearViewPort(); }},
      {"SetColor", [] { SetColor(15); }},
      {"Circle", [] { Circle(10, 10, 2); }},
      {"PutPixel", [] { PutPixel(1, 1, 14); }},
  };
  // The second round shows that a failed InitGraph leaves things as if it had not been called.
  for (const bool tried_init : {false, true}) {
    for (const auto& [name, op] : operations) {
      SCOPED_TRACE(std::string(name) + (tried_init ? " after a failed InitGraph" : ""));
      TestMachine m(Adapter::kVga);
      // Text already on the screen must survive, with the error line starting on the row below it.
      WriteText("Typed so far");
      WriteLineEnd();
      if (tried_init) {
        std::int16_t driver = 9;
        std::int16_t mode = 2;
        InitGraph(driver, mode, "");  // no driver registered
      }
      EXPECT_EQ(RunUntilHalt(op), 1);
      EXPECT_EQ(m.Row(1), "Typed so far");
      EXPECT_EQ(m.Row(2), "BGI Error: Graphics not initialized (use InitGraph)");
      EXPECT_EQ(m.machine.Text().CursorRow(), 3);
      EXPECT_EQ(m.host.pages_shown, 0);
      EXPECT_FALSE(m.machine.Graphics().IsOpen());
    }
  }
}

TEST(Graph, TheErrorLineEndsThroughTheExitChain) {
  // Static, so that the handler can count without a capture and still be passed as a plain
  // function. It is set to 0 separately because the initializer runs only once, even if the test
  // is repeated.
  static int handler_runs = 0;
  handler_runs = 0;
  TestMachine m(Adapter::kVga);
  const auto code = RunUntilHalt([] {
    SetExitProc([] {
      ++handler_runs;
      // The handler's own Halt replaces the error's exit code 1 with 0, and it must not start the
      // handler a second time.
      Halt(0);
    });
    SetColor(15);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(handler_runs, 1);
}

// The earlier text is not restored: the screen comes back empty with the cursor at the top left.
TEST(CloseGraph, BringsBackAClearedTextScreen) {
  TestMachine m(Adapter::kVga);
  WriteText("Dialog text");
  OpenVga();
  ASSERT_TRUE(m.machine.Graphics().IsOpen());
  CloseGraph();
  EXPECT_FALSE(m.machine.Graphics().IsOpen());
  EXPECT_FALSE(m.machine.Shown().graphics);
  EXPECT_EQ(m.Row(1), "");
  EXPECT_EQ(m.machine.Text().CursorColumn(), 1);
  EXPECT_EQ(m.machine.Text().CursorRow(), 1);

  WriteText("Refusal");
  // A second CloseGraph must not clear the screen again, or a message written after the first
  // would be lost. The cursor stays in column 8, behind the seven letters.
  CloseGraph();  // no mode open: nothing changes
  EXPECT_EQ(m.Row(1), "Refusal");
  EXPECT_EQ(m.machine.Text().CursorColumn(), 8);
}

}  // namespace
