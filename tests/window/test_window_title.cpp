// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "backends/window/title.h"

namespace emu {
namespace {

// Compares the text WindowTitle makes from a WindowState with the exact string expected, so
// wording, separators and order all count. One table goes through the status of a run, with its
// rate, recording, pause and notice, and then the end of the program, which replaces them all. A
// second table sets a position and shows that it stands before the way out, after the pause if
// there is one.
TEST(WindowTitle, NamesTheStateAndTheKeyThatLeaves) {
  const struct {
    // The inner braces fill the status in the order paused, recording, rate set, a string, rate
    // reached, notice; the bool after them says that the program has ended. Against a set rate of
    // 60, a count of 59 or 61 changes nothing and 58 is named; against 240, 236 changes nothing
    // and 230 is named.
    WindowState state;
    const char* title;
  } cases[] = {
      {{{false, false, 60}}, "Nebulor - 60 fps - Ctrl+Break quits"},
      {{{true, false, 60}}, "Nebulor - 60 fps - paused - Ctrl+Break quits"},
      {{{false, true, 30}}, "Nebulor - 30 fps - recording - Ctrl+Break quits"},
      {{{true, true, 30}}, "Nebulor - 30 fps - recording - paused - Ctrl+Break quits"},
      {{{false, false, 0}}, "Nebulor - unpaced - Ctrl+Break quits"},
      // The rate reached over the last second, beside the rate set when it
      // falls short or runs over by more than a count's jitter.
      {{{false, false, 960, "", 467}}, "Nebulor - set 960, running 467 fps - Ctrl+Break quits"},
      {{{false, true, 60, "", 41}}, "Nebulor - set 60, running 41 fps - recording - Ctrl+Break quits"},
      {{{false, false, 60, "", 59}}, "Nebulor - 60 fps - Ctrl+Break quits"},
      {{{false, false, 60, "", 61}}, "Nebulor - 60 fps - Ctrl+Break quits"},
      {{{false, false, 60, "", 58}}, "Nebulor - set 60, running 58 fps - Ctrl+Break quits"},
      {{{false, false, 240, "", 236}}, "Nebulor - 240 fps - Ctrl+Break quits"},
      {{{false, false, 240, "", 230}}, "Nebulor - set 240, running 230 fps - Ctrl+Break quits"},
      {{{false, false, 1, "", 0}}, "Nebulor - 1 fps - Ctrl+Break quits"},
      {{{false, false, 0, "", 3120}}, "Nebulor - unpaced, running 3120 fps - Ctrl+Break quits"},
      {{{false, true, 60, "", -1, "recording to /p/n.mp4"}},
       "Nebulor - 60 fps - recording - recording to /p/n.mp4 - Ctrl+Break quits"},
      // Once the program is over nothing of the run matters but the way out.
      {{{true, true, 60}, true}, "Nebulor - ended - any key closes"},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowTitle(c.state), c.title);
}

TEST(WindowTitle, NamesTheFrameShownWhileThereIsOneToName) {
  // Sets only the pause and the position, so the 60 fps in the titles below is the rate a default
  // WindowState carries.
  const auto at = [](bool paused, const char* position) {
    WindowState state;
    state.status.paused = paused;
    state.status.position = position;
    return state;
  };
  const struct {
    WindowState state;
    const char* title;
  } cases[] = {
      {at(true, "frame 1234 of 5678"), "Nebulor - 60 fps - paused - frame 1234 of 5678 - Ctrl+Break quits"},
      {at(true, "frame 9 of 400100 from frame 100, playing backwards"),
       "Nebulor - 60 fps - paused - frame 9 of 400100 from frame 100, playing backwards - Ctrl+Break quits"},
      {at(false, "frame 12 of 50"), "Nebulor - 60 fps - frame 12 of 50 - Ctrl+Break quits"},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowTitle(c.state), c.title);
}

}  // namespace
}  // namespace emu
