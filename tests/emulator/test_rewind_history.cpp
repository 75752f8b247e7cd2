// SPDX-License-Identifier: GPL-3.0-or-later
// The history's parts: pages kept as their differences from a base page,
// and the moments kept, let go and found again.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "emulator/rewind/history.h"
#include "emulator/rewind/page_diff.h"
#include "platform/graph.h"

namespace emu {
namespace {

using Page = std::vector<std::uint8_t>;

// Checks the two halves of going back in time: a page packed against a base page must unpack to
// the same bytes within a size bound, and a history fed one frame after another must find, drop
// and restore its moments. The page test uses plain byte vectors and no machine. The history tests
// share a fixture that opens a graphics mode first; each calls Start, hands over frames in rising
// order, and then asks Before for the moment nearest a frame.
Page Undiffed(const Page& diff, const Page& base) {
  // Test pixels are all below 16, so a byte that UndiffPage leaves unwritten stays 0xEE and fails
  // the comparison.
  Page page(base.size(), 0xEE);
  UndiffPage(diff, base, page);
  return page;
}

TEST(PageDiff, EveryPageComesBackFromItsDiffAndAFewChangesKeepSmall) {
  std::mt19937 random(7);
  Page base(640 * 480);
  for (auto& pixel : base) pixel = static_cast<std::uint8_t>(random() % 16);
  const auto changed = [&](const std::vector<std::size_t>& at) {
    Page page = base;
    // Flipping the low four bits changes any pixel for certain and keeps it in 0 to 15; 3 becomes
    // 12.
    for (const std::size_t i : at) page[i] ^= 0x0F;
    return page;
  };
  Page noise(base.size());
  for (auto& pixel : noise) pixel = static_cast<std::uint8_t>(random() % 16);
  const struct {
    const char* name;
    Page page;
    std::size_t most_bytes;
  } cases[] = {
      {"the base itself", base, 8},
      {"first and last pixel", changed({0, base.size() - 1}), 16},
      {"a run longer than a count byte holds", changed({1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009}),
       24},
      {"a few thousand scattered", changed([&] {
         std::vector<std::size_t> at;
         // The last index is 2999 * 97 = 290903, still inside the 307200 pixels of the page.
         for (std::size_t i = 0; i < 3000; ++i) at.push_back(i * 97);
         return at;
       }()),
       3000 * 5},
      {"everything else", noise, base.size() + 64 * 1024},
  };
  for (const auto& c : cases) {
    const Page diff = DiffPage(c.page, base);
    EXPECT_EQ(Undiffed(diff, base), c.page) << c.name;
    EXPECT_LE(diff.size(), c.most_bytes) << c.name;
  }
}

// A machine in VGA's mode with something different drawn each frame.
class Drawn : public ::testing::Test {
 protected:
  void Draw(long long frame) {
    platform::GraphicsDevice& graphics = machine_.Graphics();
    // Nothing is erased, so each frame adds one pixel to those before: frame 200 lands on column
    // 200 of row 0, frame 640 on column 0 of row 1.
    graphics.PutPixel(static_cast<int>(frame % 640), static_cast<int>(frame / 640 % 480), 14);
  }
  struct NoHost final : platform::MachineHost {
    bool OnKeyPoll(platform::Machine&) override { return false; }
    void OnKeyWait(platform::Machine&) override {}
    void OnPageShown(platform::Machine&) override {}
  } host_;
  // Built from host_, so it has to be declared after it.
  platform::Machine machine_{platform::Adapter::kVga, host_};
  KeyScriptWriter replay_;

  void SetUp() override { machine_.Graphics().Open(*platform::FindGraphicsMode(kAdapterVga, 2)); }
};

TEST_F(Drawn, TheNearestMomentBeforeAFrameIsFoundAndTheOldestGoBeyondTheBudget) {
  // The two base pages, and room for a few moments of the frames drawn.
  constexpr std::size_t kBudget = 2 * 640 * 480 + 40 * 1024;
  History history({.interval = 10, .close_interval = 2, .budget = kBudget});
  history.Start(machine_);
  for (long long frame = 0; frame <= 200; ++frame) {
    Draw(frame);
    // The frame number also goes in as the count of idle polls, so a moment found later tells
    // which frame it was taken at.
    history.Extend(frame, machine_, replay_, frame);
  }
  EXPECT_EQ(history.Newest(), 200);
  EXPECT_GT(history.First(), 0) << "the budget let nothing go";
  // Moments lie 10 frames apart, so whichever is the oldest left, its frame is a multiple of 10.
  EXPECT_EQ(history.First() % 10, 0);
  EXPECT_LE(history.Bytes(), kBudget);
  const auto [kept, moment] = history.Before(197);
  ASSERT_NE(moment, nullptr);
  // 200 is nearer to 197 but lies after it; the answer is never a later frame.
  EXPECT_EQ(kept, 190);
  EXPECT_EQ(moment->idle_polls, 190);
  // Passing through the stretch again keeps moments closer together there.
  for (long long frame = 191; frame <= 197; ++frame) history.Pass(frame, machine_, replay_, frame);
  // With a close interval of 2, the pass from 191 to 197 keeps 192, 194 and 196.
  EXPECT_EQ(history.Before(197).first, 196);
  EXPECT_EQ(history.Before(193).first, 192);
  // A frame in another stretch lets the close ones go.
  EXPECT_EQ(history.Before(185).first, 180);
  // The same question gave 196 above. Asking for 185 in between dropped the close moments, so
  // Before changes the history and the order of these checks matters.
  EXPECT_EQ(history.Before(197).first, 190);

  history.DropAfter(150);
  EXPECT_EQ(history.Newest(), 150);
  EXPECT_EQ(history.Before(199).first, 150);
}

TEST_F(Drawn, APutBackMomentHoldsThePagesAndTheRegistersOfItsFrame) {
  History history;
  history.Start(machine_);
  platform::GraphicsDevice& graphics = machine_.Graphics();
  graphics.SetActivePage(1);
  graphics.SetViewPort(10, 20, 300, 200, true);
  graphics.Circle(50, 50, 20);
  // A copy, because the page itself may be drawn on after the moment is taken.
  const Page page1(graphics.Page(1).begin(), graphics.Page(1).end());
  history.Extend(0, machine_, replay_, 0);
  // From here the active page, the shown page, the picture and the text cursor all move away from
  // what the moment holds, so anything Restore skips shows up below.
  graphics.SetActivePage(0);
  graphics.SetVisualPage(1);
  graphics.SetViewPort(0, 0, 639, 479, false);
  graphics.Rectangle(5, 5, 600, 400);
  machine_.Text().LineEnd();
  const auto [kept, moment] = history.Before(0);
  ASSERT_NE(moment, nullptr);
  history.Restore(*moment, machine_);
  EXPECT_EQ(graphics.ActivePage(), 1);
  EXPECT_EQ(graphics.VisualPage(), 0);
  EXPECT_EQ(Page(graphics.Page(1).begin(), graphics.Page(1).end()), page1);
  // The circle went to page 1, so page 0 was still blank at the moment and the rectangle must be
  // gone.
  EXPECT_EQ(Page(graphics.Page(0).begin(), graphics.Page(0).end()), Page(640 * 480, 0));
  EXPECT_EQ(machine_.Text().CursorRow(), 1);
}

}  // namespace
}  // namespace emu
