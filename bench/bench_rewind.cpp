// SPDX-License-Identifier: GPL-3.0-or-later
// What the history of the animation's frames costs at 1500 stars on VGA:
// the memory of the last 216,000 frames, the longest jump to one of them,
// a frame played backwards, and the moment kept every interval, against the
// frame it is kept from.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_support.h"
#include "display/setup.h"
#include "display/views.h"
#include "emulator/rewind/history.h"
#include "platform/machine.h"

namespace {

// The animation as the program runs it, on a VGA machine, from its initial
// drawing (frame 0).
struct Animation {
  Animation() {
    SetupDisplay();
    bench::BuildBenchGalaxy(1500);
    DrawViews();
  }
  void Frame() {
    AdvanceStep();
    DrawViews();
  }
  bench::BenchHost host;
  platform::Machine machine{platform::Adapter::kVga, host};
  platform::MachineScope scope{machine};
  emu::KeyScriptWriter replay;
};

constexpr long long kHour = 216'000;  // frames: an hour at 60 fps

void BM_FrameAlone(benchmark::State& state) {
  Animation animation;
  for (auto _ : state) animation.Frame();
}
BENCHMARK(BM_FrameAlone);

// A moment is kept every interval frames; the counter is its share of each
// frame.
void BM_MomentKept(benchmark::State& state) {
  Animation animation;
  emu::History history;
  history.Start(animation.machine);
  for (int k = 0; k < 500; ++k) animation.Frame();  // stars spread over the views
  const long long interval = emu::HistoryLimits{}.interval;
  long long frame = 0;
  for (auto _ : state) {
    history.Extend(frame, animation.machine, animation.replay, 0);
    frame += interval;
  }
  state.counters["per_frame"] = benchmark::Counter(
      static_cast<double>(interval), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MomentKept);

// An hour of frames kept as the emulator keeps them; the memory it takes
// is the counter history_bytes. The jumps below need it built.
emu::History* hour = nullptr;
Animation* hour_animation = nullptr;

void BuildHour() {
  if (hour != nullptr) return;
  static Animation animation;
  static emu::History history;
  history.Start(animation.machine);
  history.Extend(0, animation.machine, animation.replay, 0);
  for (long long frame = 1; frame <= kHour; ++frame) {
    animation.Frame();
    history.Extend(frame, animation.machine, animation.replay, frame);
  }
  hour = &history;
  hour_animation = &animation;
}

void BM_HourOfFrames(benchmark::State& state) {
  for (auto _ : state) BuildHour();
  state.counters["history_bytes"] = static_cast<double>(hour->Bytes());
  state.counters["first_frame"] = static_cast<double>(hour->First());
}
BENCHMARK(BM_HourOfFrames)->Iterations(1)->Unit(benchmark::kSecond);

// The longest jump: to the frame just before a kept moment, from the one
// before it, in the middle of the hour. Each goes to another stretch than
// the one before, whose close moments cannot serve.
void BM_LongestJump(benchmark::State& state) {
  BuildHour();
  const long long interval = emu::HistoryLimits{}.interval;
  long long jumps = 0;
  for (auto _ : state) {
    const long long target = kHour / 2 + interval * (1 + jumps++ % 2) - 1;
    const auto [kept, moment] = hour->Before(target);
    hour->Restore(*moment, hour_animation->machine);
    for (long long frame = kept + 1; frame <= target; ++frame) {
      hour_animation->Frame();
      hour->Pass(frame, hour_animation->machine, hour_animation->replay, frame);
    }
  }
}
BENCHMARK(BM_LongestJump)->Unit(benchmark::kMillisecond);

// Playing a stretch backwards, frame by frame from its end; the time is
// per frame shown, the stretch's first pass and close moments included.
void BM_BackwardFrame(benchmark::State& state) {
  BuildHour();
  const long long interval = emu::HistoryLimits{}.interval;
  long long target = kHour / 4;
  long long stretches = 0;
  for (auto _ : state) {
    if (target % interval == 0) target = kHour / 4 + interval * (1 + stretches++ % 50) - 1;
    const auto [kept, moment] = hour->Before(target);
    hour->Restore(*moment, hour_animation->machine);
    for (long long frame = kept + 1; frame <= target; ++frame) {
      hour_animation->Frame();
      hour->Pass(frame, hour_animation->machine, hour_animation->replay, frame);
    }
    --target;
  }
}
BENCHMARK(BM_BackwardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
