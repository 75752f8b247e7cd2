// SPDX-License-Identifier: GPL-3.0-or-later
// Redrawing both views per star, alone and as one whole animation pass.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "display/setup.h"
#include "display/views.h"
#include "platform/machine.h"
#include "sim/step.h"
#include "tests/support/modes.h"
#include "tests/support/reference_views.h"
#include "tests/support/state_scene.h"

namespace {

// A VGA machine in graphics mode with the galaxy built on its screen.
struct OpenDisplay {
  explicit OpenDisplay(std::int64_t stars) {
    SetupDisplay();
    bench::BuildBenchGalaxy(stars);
  }
  bench::BenchHost host;
  platform::Machine machine{platform::Adapter::kVga, host};
  platform::MachineScope scope{machine};
};

void BM_DrawViews(benchmark::State& state) {
  const OpenDisplay display(state.range(0));
  for (auto _ : state) {
    DrawViews();
    benchmark::ClobberMemory();
  }
  bench::SetPerStar(state);
}

// The whole passes start again from the built galaxy every so many frames,
// untimed, so that both measure the same states: those of a run's first
// frames, while the stars are still in the views.
constexpr int kFramesPerRun = 500;

template <typename Pass>
void RunPasses(benchmark::State& state, Pass pass) {
  int frame = 0;
  for (auto _ : state) {
    if (++frame == kFramesPerRun) {
      state.PauseTiming();
      bench::BuildBenchGalaxy(state.range(0));
      frame = 0;
      state.ResumeTiming();
    }
    pass();
    benchmark::ClobberMemory();
  }
  bench::SetPerStar(state);
}

void BM_WholePass(benchmark::State& state) {
  const OpenDisplay display(state.range(0));
  RunPasses(state, [] {
    AdvanceStep();
    DrawViews();
  });
}

// The bound a frame is measured against: the raw memory work of one frame
// on two plain pages, clearing both viewports row by row and writing the
// star pixels that DrawViews drew, with no rounding, clipping or calls.
void BM_ClearAndPlotBound(benchmark::State& state) {
  const OpenDisplay display(state.range(0));
  DrawViews();
  const platform::GraphicsDevice& device = display.machine.Graphics();
  const int width = device.Mode().width, height = device.Mode().height;
  std::vector<int> lit;
  for (int i = 0; i < width * height; ++i)
    if (device.Page(device.ActivePage())[static_cast<std::size_t>(i)] == 14 ||
        device.Page(device.ActivePage())[static_cast<std::size_t>(i)] == 11)
      lit.push_back(i);
  std::vector<std::uint8_t> pages[2] = {std::vector<std::uint8_t>(device.Page(0).size()),
                                        std::vector<std::uint8_t>(device.Page(1).size())};
  const int half = width / 2;
  int page = 0;
  for (auto _ : state) {
    page = 1 - page;
    std::uint8_t* memory = pages[page].data();
    for (int y = 1; y < height - 1; ++y) {
      std::memset(memory + y * width + 1, 0, static_cast<std::size_t>(half - 1));
      std::memset(memory + y * width + half + 1, 0, static_cast<std::size_t>(width - half - 2));
    }
    for (const int i : lit) memory[i] = 14;
    benchmark::DoNotOptimize(memory);
    benchmark::ClobberMemory();
  }
  bench::SetPerStar(state);
}

// The same work as BM_WholePass done the plain way: the scalar step, then
// both views on one of two plain pages as the tests' reference drawing puts
// them, a coordinate at a time and every pixel checked against its view.
class PlainPass {
 public:
  explicit PlainPass(const test_support::AdapterMode& mode) : layout_(test_support::LayoutOf(mode)) {
    for (auto& page : pages_) page.assign(static_cast<std::size_t>(mode.width) * mode.height, 0);
  }

  void Run() {
    KickDriftStars(1, GalaxyParams.TotalStars);
    KickDriftBodies();
    page_ = 1 - page_;
    test_support::DrawReferenceViews(layout_, test_support::SceneOfState(), pages_[page_]);
  }

 private:
  test_support::ViewLayout layout_;
  std::array<std::vector<std::uint8_t>, 2> pages_;
  int page_ = 0;
};

void BM_WholePassPlain(benchmark::State& state) {
  const OpenDisplay display(state.range(0));
  PlainPass pass(test_support::ModeOf(platform::Adapter::kVga));
  RunPasses(state, [&pass] { pass.Run(); });
}

BENCHMARK(BM_DrawViews)->Arg(100)->Arg(1500);
BENCHMARK(BM_ClearAndPlotBound)->Arg(100)->Arg(1500);
BENCHMARK(BM_WholePass)->Arg(100)->Arg(1500);
BENCHMARK(BM_WholePassPlain)->Arg(100)->Arg(1500);

}  // namespace
