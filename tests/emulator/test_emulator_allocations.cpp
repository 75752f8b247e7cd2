// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "emulator/emulator.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "tests/emulator/fake_backend.h"
#include "tests/support/allocation_count.h"

using namespace emu;
using test_support::FakeBackend;

namespace {

struct Counted {
  std::size_t allocations = 0;
  int presents = 0;
};
// Longer than a short string, and no run of one key, which would be written
// as one short <Name*N>.
constexpr const char* kKeys = "abcdefghijklmnopqrstuvwxyz";
FakeBackend* running_backend = nullptr;
Counted text_frames, graphics_frames;

// Runs frames frames of whatever the screen shows, after as many to settle,
// and counts what they allocate.
template <typename Frame>
Counted CountFrames(int frames, Frame frame) {
  for (int k = 0; k < frames; ++k) frame(k);
  const std::size_t before = test_support::Allocations();
  const int presents = running_backend->presents;
  for (int k = 0; k < frames; ++k) frame(k);
  return {test_support::Allocations() - before, running_backend->presents - presents};
}

// The text screen is shown at every poll, a flipping program at its flips.
void TextThenFlips() {
  for (const char* key = kKeys; *key != '\0'; ++key) ReadKey();
  text_frames = CountFrames(100, [](int k) {
    WriteChar(static_cast<char>('a' + k % 26));
    KeyPressed();
  });
  platform::CurrentMachine().Graphics().Open(*platform::FindGraphicsMode(3, 1));
  graphics_frames = CountFrames(100, [](int k) {
    SetVisualPage(static_cast<std::uint16_t>(k % 2));
    KeyPressed();
  });
  ReadKey();
}

}  // namespace

// Paced as a window is, with a key script long enough that the typed keys,
// which every frame tells the backend, are no short string.
TEST(EmulatorFrames, AFrameOfTheTextScreenOrOfAFlipAllocatesNothing) {
  FakeBackend backend(true);
  backend.keep_frames = false;
  running_backend = &backend;
  ScriptParse parse = ParseKeyScript(kKeys);
  ASSERT_EQ(parse.error, "");
  Options options;
  options.keys = kKeys;
  Emulator emulator(options, std::move(parse.items), backend);
  emulator.Run(TextThenFlips);
  EXPECT_EQ(text_frames.presents, 100);
  EXPECT_EQ(text_frames.allocations, 0u);
  EXPECT_EQ(graphics_frames.presents, 100);
  EXPECT_EQ(graphics_frames.allocations, 0u);
}
