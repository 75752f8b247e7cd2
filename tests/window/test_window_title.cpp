#include <gtest/gtest.h>

#include "platform/host/window/title.h"

namespace platform::host {
namespace {

TEST(WindowTitle, NamesTheStateAndTheKeyThatLeaves) {
  const struct {
    WindowState state;
    const char* title;
  } cases[] = {
      {{{false, false, 60}}, "Nebulor - 60 fps - Ctrl+Break quits"},
      {{{true, false, 60}}, "Nebulor - 60 fps - paused - Ctrl+Break quits"},
      {{{false, true, 30}}, "Nebulor - 30 fps - recording - Ctrl+Break quits"},
      {{{true, true, 30}}, "Nebulor - 30 fps - recording - paused - Ctrl+Break quits"},
      {{{false, false, 0}}, "Nebulor - unpaced - Ctrl+Break quits"},
      // Once the program is over nothing of the run matters but the way out.
      {{{true, true, 60}, true}, "Nebulor - ended - any key closes"},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowTitle(c.state), c.title);
}

}  // namespace
}  // namespace platform::host
