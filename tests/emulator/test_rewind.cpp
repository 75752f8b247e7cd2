// SPDX-License-Identifier: GPL-3.0-or-later
// Going back and forth through the animation, on the program itself: every
// frame shown after a move, and every state the program holds then, is the
// one the first pass through that frame had, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "app/driver.h"
#include "emulator/emulator.h"
#include "platform/pc_memory.h"
#include "sim/state.h"
#include "tests/emulator/fake_backend.h"

namespace emu {
namespace {

using std::chrono::milliseconds;
using test_support::FakeBackend;

// 30 spokes of 50 stars, the most there can be, and an intruder that passes
// close by.
constexpr const char* kDialog =
    "<C-x>30<Enter><C-x>50<Enter><C-x>0.75<Enter><C-x>-60<Enter><C-x>25<Enter><C-x>8<Enter><C-x>0.4<Enter>"
    "<C-x>-0.15<Enter><C-x>-0.05<Enter>";

// FNV-1a, eight bytes a step: a frame's memory and pixels are hashed
// thousands of times.
void Mix(std::uint64_t& hash, std::span<const std::byte> bytes) {
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, 8);
    hash = (hash ^ word) * 0x100000001b3ull;
  }
  for (; at < bytes.size(); ++at) hash = (hash ^ static_cast<std::uint8_t>(bytes[at])) * 0x100000001b3ull;
}

// The program's records, the picture shown and both pages, the hidden one
// too.
std::uint64_t FrameHash(const platform::ShownScreen& screen) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  Mix(hash, platform::ProgramMemory());
  Mix(hash, std::as_bytes(screen.pixels));
  const platform::GraphicsDevice& graphics = platform::CurrentMachine().Graphics();
  for (int page = 0; page < platform::GraphicsDevice::kPages; ++page) Mix(hash, std::as_bytes(graphics.Page(page)));
  return hash;
}

// The simulation's state alone, which an end leaves as it was.
std::uint64_t SimulationHash() {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  Mix(hash, std::as_bytes(std::span(&StarSet, 1)));
  Mix(hash, std::as_bytes(std::span(&Target, 1)));
  Mix(hash, std::as_bytes(std::span(&Intruder, 1)));
  return hash;
}

// A headless host that tells each frame of the animation it is shown.
class FrameWatch final : public Backend {
 public:
  using Seen = std::function<void(const platform::ShownScreen&, const HostStatus&)>;
  explicit FrameWatch(Seen seen) : seen_(std::move(seen)) {}
  void Present(const platform::ShownScreen& screen, const HostStatus& status) override {
    if (screen.graphics && status.frame >= 0) seen_(screen, status);
  }
  HostTime Now() const override { return {}; }
  void WaitInput(InputSink&, std::optional<HostTime>) override {}
  bool Watched() const override { return false; }
  void Finish(const platform::TextScreen&, const HostStatus&) override {}

 private:
  Seen seen_;
};

// Each run starts from the program's memory as loaded, as in a process of
// its own: a record such as StopRequested keeps what the run before left.
void StartAsLoaded() {
  const std::span<std::byte> memory = platform::ProgramMemory();
  static const std::vector<std::byte> loaded(memory.begin(), memory.end());
  std::copy(loaded.begin(), loaded.end(), memory.begin());
}

void RunKeys(const std::string& keys, platform::Adapter adapter, Backend& backend) {
  StartAsLoaded();
  ScriptParse script = ParseKeyScript(keys);
  ASSERT_EQ(script.error, "") << keys;
  Options options;
  options.video = Video::kHeadless;
  options.adapter = adapter;
  Emulator emulator(options, std::move(script.items), backend);
  ::testing::internal::CaptureStderr();
  emulator.Run(NebulorMain);
  ::testing::internal::GetCapturedStderr();
}

struct FirstPass {
  std::map<long long, std::uint64_t> frames;
  std::map<long long, std::uint64_t> simulation;
};

FirstPass RunFirstPass(platform::Adapter adapter, int polls) {
  FirstPass pass;
  FrameWatch watch([&pass](const platform::ShownScreen& screen, const HostStatus& status) {
    // A poll that takes a key shows its frame again.
    const auto [at, added] = pass.frames.emplace(status.frame, FrameHash(screen));
    EXPECT_EQ(at->second, FrameHash(screen)) << "frame " << status.frame << " shown again otherwise";
    pass.simulation[status.frame] = SimulationHash();
  });
  RunKeys(std::string(kDialog) + "<wait " + std::to_string(polls) + "><Esc>", adapter, watch);
  return pass;
}

class Rewind : public ::testing::TestWithParam<platform::Adapter> {};

INSTANTIATE_TEST_SUITE_P(Adapters, Rewind, ::testing::Values(platform::Adapter::kVga, platform::Adapter::kCga),
                         [](const auto& test) { return std::string(AdapterName(test.param)); });

// Random moves over thousands of frames while running, a key taken while
// rewound, then paused moves and a frame advance past the newest.
TEST_P(Rewind, EveryFrameShownAfterAMoveIsTheFirstPassesBitForBit) {
  const FirstPass first = RunFirstPass(GetParam(), 3600);
  ASSERT_GT(first.frames.size(), 3500u);

  std::mt19937 random(20261225);
  std::string keys = std::string(kDialog) + "<wait 3000>";
  std::vector<long long> asked;
  long long at = -1;  // the frame shown, once the first moves are known
  // Found out from the first pass: the frame shown after <wait 3000>.
  FrameWatch probe([&at](const platform::ShownScreen&, const HostStatus& status) { at = status.frame; });
  RunKeys(keys, GetParam(), probe);
  ASSERT_GT(at, 2900);
  const long long newest = at;
  for (int move = 0; move < 40; ++move) {
    long long target = std::uniform_int_distribution<long long>(0, newest)(random);
    if (target == at) continue;
    keys +=
        target < at ? "<back " + std::to_string(at - target) + ">" : "<forward " + std::to_string(target - at) + ">";
    asked.push_back(target);
    at = target;
  }
  // Back past the first frame stays there; a key taken while rewound runs
  // on from the frame shown; paused, forward past the newest is one frame on.
  keys += "<back 100000>";
  asked.push_back(0);
  keys += "<forward 1500>x<wait 300><pause><back 40><forward 100000><forward 1><forward 1>";

  std::vector<long long> shown;
  std::vector<HostStatus> statuses;
  int compared = 0;
  FrameWatch watch([&](const platform::ShownScreen& screen, const HostStatus& status) {
    shown.push_back(status.frame);
    statuses.push_back(status);
    const auto found = first.frames.find(status.frame);
    ASSERT_NE(found, first.frames.end()) << "frame " << status.frame;
    EXPECT_EQ(FrameHash(screen), found->second) << "frame " << status.frame;
    ++compared;
  });
  RunKeys(keys, GetParam(), watch);

  // Up to the newest once each, then each frame asked for, in turn.
  ASSERT_GT(shown.size(), static_cast<std::size_t>(newest + 1 + asked.size()));
  for (long long frame = 0; frame <= newest; ++frame) ASSERT_EQ(shown[static_cast<std::size_t>(frame)], frame);
  for (std::size_t i = 0; i < asked.size(); ++i)
    EXPECT_EQ(shown[static_cast<std::size_t>(newest + 1) + i], asked[i]) << "move " << i;
  // From frame 1500 the key runs on; the frames after it are let go.
  const std::size_t after_moves = static_cast<std::size_t>(newest + 1) + asked.size();
  EXPECT_EQ(shown[after_moves], 1500);
  const auto from_end = [&](std::size_t k) { return shown[shown.size() - k]; };
  const long long went_on = from_end(5);
  EXPECT_GT(went_on, 1700);
  EXPECT_LT(went_on, 1900);
  EXPECT_EQ(statuses[shown.size() - 5].newest_frame, went_on) << "the history after the key stayed";
  EXPECT_EQ(from_end(4), went_on - 40);
  EXPECT_EQ(statuses[shown.size() - 4].position,
            "frame " + std::to_string(went_on - 40) + " of " + std::to_string(went_on));
  EXPECT_EQ(from_end(3), went_on);
  EXPECT_EQ(from_end(2), went_on + 1);
  EXPECT_EQ(from_end(1), went_on + 2);
  EXPECT_EQ(statuses.back().newest_frame, went_on + 2);
  EXPECT_GT(compared, 3000);
}

// Esc while rewound ends the run where it is shown: no step follows.
TEST_P(Rewind, EscWhileRewoundEndsTheRunAtTheFrameShown) {
  const FirstPass first = RunFirstPass(GetParam(), 600);
  long long frame = -1;
  FrameWatch watch([&frame](const platform::ShownScreen&, const HostStatus& status) { frame = status.frame; });
  RunKeys(std::string(kDialog) + "<wait 500><back 300><Esc>", GetParam(), watch);
  ASSERT_GT(frame, 150);
  ASSERT_LT(frame, 250);
  EXPECT_EQ(SimulationHash(), first.simulation.at(frame));
}

// The frames a watched run shows between two moments, in order; a frame
// shown again with a command's status counts once.
std::vector<long long> FramesShown(const FakeBackend& backend, milliseconds from, milliseconds to) {
  std::vector<long long> frames;
  for (const FakeBackend::Frame& frame : backend.frames)
    if (frame.at >= HostTime(from) && frame.at < HostTime(to) && frame.status.frame >= 0 &&
        (frames.empty() || frames.back() != frame.status.frame))
      frames.push_back(frame.status.frame);
  return frames;
}

// Each frame the one before the last, from the first given on.
bool Backwards(const std::vector<long long>& frames) {
  for (std::size_t i = 1; i < frames.size(); ++i)
    if (frames[i] != frames[i - 1] - 1) return false;
  return !frames.empty();
}

// Playing backwards at the set rate, on a clock of the test's own: toggled
// as the terminal does, held as the window does, and the moves to a frame
// named, the first and the newest.
TEST(RewindKeys, PlayingBackwardsGoesAFrameAPacedFrameAndEndsWhereItWasAsked) {
  FakeBackend backend(true);
  backend.CommandAt(milliseconds(5000), HostCommand::kTogglePlayBack);
  backend.CommandAt(milliseconds(6000), HostCommand::kTogglePlayBack);
  backend.CommandAt(milliseconds(7000), HostCommand::kHoldBack);
  backend.CommandAt(milliseconds(7500), HostCommand::kReleaseBack);
  backend.At(milliseconds(8000), [](InputSink& sink) { sink.GoToFrame(10); });
  backend.CommandAt(milliseconds(8500), HostCommand::kNewestFrame);
  backend.CommandAt(milliseconds(9000), HostCommand::kFirstFrame);
  backend.CommandAt(milliseconds(9500), HostCommand::kSecondForward);
  backend.CommandAt(milliseconds(9600), HostCommand::kFrameBack);
  backend.BreakAt(milliseconds(10000));
  ScriptParse script = ParseKeyScript("<Enter*9>");
  StartAsLoaded();
  Emulator emulator(Options{}, std::move(script.items), backend);
  ::testing::internal::CaptureStderr();
  emulator.Run(NebulorMain);
  ::testing::internal::GetCapturedStderr();

  // Each command takes effect at its moment; what follows, a frame later.
  const std::vector<long long> toggled = FramesShown(backend, milliseconds(5000), milliseconds(6001));

  EXPECT_TRUE(Backwards(toggled));
  EXPECT_NEAR(static_cast<double>(toggled.size()), 61, 2);
  // Stopped, the run goes on from the frame shown.
  const std::vector<long long> after = FramesShown(backend, milliseconds(6001), milliseconds(7000));
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.front(), toggled.back() + 1);
  const std::vector<long long> held = FramesShown(backend, milliseconds(7000), milliseconds(7501));
  EXPECT_TRUE(Backwards(held));
  EXPECT_NEAR(static_cast<double>(held.size()), 31, 2);
  EXPECT_EQ(FramesShown(backend, milliseconds(7501), milliseconds(8000)).front(), held.back() + 1);
  const auto last_at = [&](milliseconds to) { return FramesShown(backend, milliseconds(7900), to).back(); };
  const std::vector<long long> before = FramesShown(backend, milliseconds(0), milliseconds(8000));
  const long long newest = *std::max_element(before.begin(), before.end());
  EXPECT_EQ(last_at(milliseconds(8500)), 10);
  EXPECT_EQ(last_at(milliseconds(9000)), newest);
  EXPECT_EQ(last_at(milliseconds(9500)), 0);
  EXPECT_EQ(last_at(milliseconds(9600)), 60);
  EXPECT_EQ(last_at(milliseconds(10000)), 59);
  EXPECT_TRUE(backend.frames.back().status.paused);
}

// What a share link holds: the run opens at a frame, paused, and stays.
TEST(RewindKeys, AWaitThenAPauseOpensTheRunAtThatFramePaused) {
  FakeBackend backend(true);
  backend.BreakAt(milliseconds(3000));
  ScriptParse script = ParseKeyScript("<Enter*9><wait 30><pause>");
  StartAsLoaded();
  Emulator emulator(Options{}, std::move(script.items), backend);
  emulator.Run(NebulorMain);
  const std::vector<long long> frames = FramesShown(backend, milliseconds(0), milliseconds(3000));
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back(), 31);
  const auto last = std::find_if(backend.frames.rbegin(), backend.frames.rend(),
                                 [](const FakeBackend::Frame& frame) { return frame.status.frame >= 0; });
  EXPECT_TRUE(last->status.paused);
  EXPECT_EQ(last->status.typed, "<Enter*9><wait 30>");
  EXPECT_LT(last->at, HostTime(milliseconds(1000))) << "frames shown while paused";
}

}  // namespace
}  // namespace emu
