// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/wrapped_text.h"

namespace {

using emu::WrappedLines;
using Lines = std::vector<std::string>;

TEST(WrappedLines, BreaksAtSpacesAndCutsWordsNoLineHolds) {
  struct Case {
    const char* text;
    int width;
    Lines expected;
  };
  const Case cases[] = {
      {"Nebulor needs at least 80 columns and 10 rows", 20, {"Nebulor needs at", "least 80 columns and", "10 rows"}},
      {"fits as it is", 13, {"fits as it is"}},
      {"", 10, {}},
      {"  spaces   between  ", 20, {"spaces between"}},
      // A path is cut where the line ends, after what fits before it.
      {"saved /srv/pictures/nebulor-1.png", 10, {"saved", "/srv/pictu", "res/nebulo", "r-1.png"}},
      {"abcdefghij", 5, {"abcde", "fghij"}},
      // Characters, not bytes: code page 437's glyphs are several bytes.
      {"\u2554\u2550\u2550\u2557 \u2551\u2551", 4, {"\u2554\u2550\u2550\u2557", "\u2551\u2551"}},
      {"\u00e9t\u00e9 \u00e9t\u00e9", 7, {"\u00e9t\u00e9 \u00e9t\u00e9"}},
      {"ab", 0, {"a", "b"}},  // no room at all still shows every character
  };
  for (const Case& c : cases) EXPECT_EQ(WrappedLines(c.text, c.width), c.expected) << c.text << " at " << c.width;
}

}  // namespace
