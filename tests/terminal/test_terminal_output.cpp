// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backends/terminal/output.h"
#include "emulator/emulator.h"
#include "platform/console.h"
#include "tests/emulator/fake_backend.h"
#include "tests/support/allocation_count.h"

namespace {

using emu::FrameOutput;
using emu::HostTime;
using emu::TerminalWriter;
using std::chrono::milliseconds;
using test_support::FakeBackend;

// A terminal that takes what it is given up to a limit, which the test
// raises; everything it took, in order.
class TakingWriter final : public TerminalWriter {
 public:
  std::size_t Write(std::string_view bytes) override {
    const std::size_t n = std::min(bytes.size(), room);
    taken.append(bytes.substr(0, n));
    room -= n;
    return n;
  }
  bool Drained() const override { return true; }

  std::size_t room = 0;
  std::string taken;
};

TEST(FrameOutput, AFrameWaitsForTheTerminalToTakeTheLastAndOnlyTheNewestGoesOut) {
  TakingWriter writer;
  FrameOutput output(writer);
  std::string next = "frame 1;";
  int drawn = 0;
  const auto draw = [&](std::string& out) {
    ++drawn;
    out += next;
  };

  output.Flush(draw);
  EXPECT_EQ(drawn, 0) << "no frame waits";

  writer.room = 3;
  output.FrameWaiting();
  output.Flush(draw);
  EXPECT_EQ(writer.taken, "fra");
  EXPECT_TRUE(output.Behind());

  // While the terminal is behind, newer frames replace the waiting one and
  // none is drawn.
  for (const char* frame : {"frame 2;", "frame 3;"}) {
    next = frame;
    output.FrameWaiting();
    output.Flush(draw);
  }
  EXPECT_EQ(drawn, 1);
  // A bell goes after the part of the frame still kept.
  output.Send("\a");

  writer.room = 100;
  output.Flush(draw);
  EXPECT_EQ(writer.taken, "frame 1;\aframe 3;");
  EXPECT_FALSE(output.Behind());
  EXPECT_FALSE(output.IsFrameWaiting());
}

TEST(FrameOutput, AbandonSaysWhetherAFrameWasCutShort) {
  TakingWriter writer;
  FrameOutput output(writer);
  output.FrameWaiting();
  output.Flush([](std::string& out) { out += "whole"; });
  EXPECT_FALSE(output.Abandon()) << "nothing of it was written";

  writer.room = 2;
  output.FrameWaiting();
  output.Flush([](std::string& out) { out += "cut"; });
  EXPECT_TRUE(output.Abandon());
  EXPECT_FALSE(output.Behind());

  writer.room = 10;
  output.FrameWaiting();
  output.Flush([](std::string& out) { out += "done"; });
  EXPECT_FALSE(output.Abandon()) << "written whole";
}

// Frames are written into one buffer, which keeps its room: once it has held
// the largest, no frame allocates, however many go out, whole or cut short.
TEST(FrameOutput, FramesReuseOneBuffer) {
  class CountingWriter final : public TerminalWriter {
   public:
    std::size_t Write(std::string_view bytes) override {
      const std::size_t n = std::min(bytes.size(), room);
      taken += n;
      return n;
    }
    bool Drained() const override { return true; }
    std::size_t room = 0;
    std::size_t taken = 0;
  } writer;
  FrameOutput output(writer);
  const auto draw = [](std::string& out) { out.append(3000, 'x'); };
  writer.room = 3000;
  output.FrameWaiting();
  output.Flush(draw);
  const std::size_t before = test_support::Allocations();
  for (int frame = 0; frame < 100; ++frame) {
    writer.room = frame % 3 == 0 ? 1000 : 3000;
    output.FrameWaiting();
    output.Flush(draw);
    writer.room = 3000;
    output.Flush(draw);
  }
  EXPECT_EQ(test_support::Allocations() - before, 0u);
  EXPECT_EQ(writer.taken, 101u * 3000) << "every frame went out whole";
}

// A terminal on the fake clock that reads a set number of bytes a second,
// or none while stopped.
class SlowTerminal final : public TerminalWriter {
 public:
  SlowTerminal(const FakeBackend& clock, double bytes_per_second) : clock_(clock), rate_(bytes_per_second) {}
  std::size_t Write(std::string_view bytes) override {
    const HostTime now = clock_.Now();
    if (!stopped) credit_ += rate_ * std::chrono::duration<double>(now - last_).count();
    last_ = now;
    const std::size_t n = std::min(bytes.size(), static_cast<std::size_t>(credit_));
    credit_ -= static_cast<double>(n);
    taken += n;
    return n;
  }
  bool Drained() const override { return true; }

  bool stopped = false;
  std::size_t taken = 0;

 private:
  const FakeBackend& clock_;
  double rate_;
  double credit_ = 0;
  HostTime last_{};
};

// The terminal backend's way with frames, on the fake clock: each shown
// frame waits in the output, which draws it when the terminal has room.
class SlowTerminalBackend final : public emu::Backend {
 public:
  explicit SlowTerminalBackend(double bytes_per_second) : terminal(clock, bytes_per_second) {}

  void Present(const platform::ShownScreen& screen, const emu::HostStatus& status) override {
    clock.Present(screen, status);
    output.FrameWaiting();
    Draw();
  }
  HostTime Now() const override { return clock.Now(); }
  void WaitInput(emu::InputSink& sink, std::optional<HostTime> until) override {
    Draw();
    clock.WaitInput(sink, until);
  }
  bool Watched() const override { return true; }
  void Finish(const platform::TextScreen& final_screen, const emu::HostStatus& status) override {
    clock.Finish(final_screen, status);
  }

  FakeBackend clock{true};
  SlowTerminal terminal;
  FrameOutput output{terminal};
  // When each frame was drawn, and how much the terminal had taken then.
  struct Drawn {
    HostTime at;
    std::size_t taken;
  };
  std::vector<Drawn> drawn;
  static constexpr std::size_t kFrameBytes = 1000;

 private:
  void Draw() {
    output.Flush([this](std::string& out) {
      drawn.push_back({clock.Now(), terminal.taken});
      out.append(kFrameBytes, 'x');
    });
  }
};

void PollForever() {
  for (;;) KeyPressed();
}

TEST(SlowTerminal, TheEmulatedClockKeepsRealTimeAndTheTerminalGetsTheNewestFrameItCanTake) {
  // 5000 bytes a second take five 1000-byte frames; stopped from 2 s to 6 s.
  SlowTerminalBackend backend(5000);
  backend.clock.At(milliseconds(2000), [&](emu::InputSink&) { backend.terminal.stopped = true; });
  backend.clock.At(milliseconds(6000), [&](emu::InputSink&) { backend.terminal.stopped = false; });
  backend.clock.BreakAt(milliseconds(10000));
  emu::Options options;
  options.video = emu::Video::kTerminal;
  options.fps = 60;
  emu::Emulator(options, {}, backend).Run(PollForever);

  // Every second had its 60 frames, the stopped ones too (a frame period
  // is a whole number of microseconds, so a second may hold one more).
  for (int second = 0; second < 10; ++second)
    EXPECT_NEAR(backend.clock.FramesBetween(milliseconds(1000 * second), milliseconds(1000 * (second + 1))), 60, 1)
        << "second " << second;
  // The terminal read all it could while it ran: 6 s at 5000 a second.
  EXPECT_NEAR(static_cast<double>(backend.terminal.taken), 6 * 5000.0, 1000.0);
  // A frame is drawn only once the terminal has taken every one before it,
  // none while it is stopped, and the next soon after it goes on.
  ASSERT_FALSE(backend.drawn.empty());
  for (std::size_t i = 0; i < backend.drawn.size(); ++i) {
    const auto& drawn = backend.drawn[i];
    EXPECT_EQ(drawn.taken, i * SlowTerminalBackend::kFrameBytes) << "frame " << i;
    EXPECT_FALSE(drawn.at > HostTime(milliseconds(2100)) && drawn.at < HostTime(milliseconds(6000)))
        << "frame " << i << " drawn while the terminal was stopped";
  }
  const auto after_stop = std::find_if(backend.drawn.begin(), backend.drawn.end(),
                                       [](const auto& drawn) { return drawn.at >= HostTime(milliseconds(6000)); });
  ASSERT_NE(after_stop, backend.drawn.end());
  EXPECT_LE(after_stop->at, HostTime(milliseconds(6250)));
  EXPECT_NEAR(static_cast<double>(backend.drawn.size()), 6 * 5.0, 2.0);
}

}  // namespace
