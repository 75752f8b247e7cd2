// SPDX-License-Identifier: GPL-3.0-or-later
// Redrawing both views per star, alone and as one whole animation pass.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "display/setup.h"
#include "display/views.h"
#include "platform/machine.h"
#include "sim/step.h"

namespace {

class BenchHost : public platform::MachineHost {
 public:
  bool OnKeyPoll(platform::Machine&) override { return true; }
  void OnKeyWait(platform::Machine& machine) override { machine.RequestBreak(); }
  void OnPageShown(platform::Machine&) override {}
};

// A VGA machine in graphics mode with the galaxy built on its screen.
struct OpenDisplay {
  explicit OpenDisplay(std::int64_t stars) {
    SetupDisplay();
    bench::BuildBenchGalaxy(stars);
  }
  BenchHost host;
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

// The same work as BM_WholePass done the plain way, as a scalar program
// compiled at -O2 would: the scalar step, then both views on one of two plain
// pages, each view cleared row by row, every offset rounded with lround, each
// star's column rounded again in each view, and every pixel checked against
// its view on its own.
class PlainPass {
 public:
  explicit PlainPass(const platform::GraphicsMode& mode)
      : width_(mode.width), height_(mode.height), aspect_(10000.0 / mode.xasp) {
    for (auto& page : pages_) page.assign(static_cast<std::size_t>(width_) * height_, 0);
    for (auto* offsets : {&sx_, &sy_, &sz_}) offsets->assign(MaxStars + 1, 0);
  }

  void Run() {
    const int n = GalaxyParams.TotalStars;
    KickDriftStars(1, n);
    KickDriftBodies();
    page_ = 1 - page_;
    const double m = Target.Mass + Intruder.Mass;
    const double cx = (Target.Mass * Target.X + Intruder.Mass * Intruder.X) / m;
    const double cy = (Target.Mass * Target.Y + Intruder.Mass * Intruder.Y) / m;
    const double cz = (Target.Mass * Target.Z + Intruder.Mass * Intruder.Z) / m;
    for (int k = 1; k <= n; ++k) {
      sx_[k] = std::lround(StarSet.X[k] - cx);
      sy_[k] = std::lround(StarSet.Y[k] - cy);
      sz_[k] = 2 * std::lround(StarSet.Z[k] - cz);
    }
    const long tx = std::lround(Target.X - cx), ix = std::lround(Intruder.X - cx);
    const int half = (width_ - 1) / 2, cx0 = (width_ - 1) / 4, cy0 = (height_ - 1) / 2;
    for (int view = 0; view < 2; ++view) {
      const int x1 = view == 0 ? 1 : half + 1, x2 = view == 0 ? half - 1 : width_ - 2;
      for (int y = 1; y <= height_ - 2; ++y) std::fill(Row(y) + x1, Row(y) + x2 + 1, std::uint8_t{0});
      const long ty = view == 0 ? std::lround(Target.Y - cy) : 2 * std::lround(Target.Z - cz);
      const long iy = view == 0 ? std::lround(Intruder.Y - cy) : 2 * std::lround(Intruder.Z - cz);
      Circle(x1, x2, std::lround(static_cast<double>(tx) * aspect_ + cx0), ty + cy0, 15);
      Circle(x1, x2, std::lround(static_cast<double>(ix) * aspect_ + cx0), iy + cy0, 12);
      const std::vector<long>& rows = view == 0 ? sy_ : sz_;
      for (int k = 1; k <= n; ++k)
        Plot(x1, x2, cx0 + std::lround(static_cast<double>(sx_[k]) * aspect_), rows[k] + cy0, view == 0 ? 14 : 11);
    }
  }

 private:
  std::uint8_t* Row(int y) { return pages_[page_].data() + static_cast<std::ptrdiff_t>(y) * width_; }

  void Plot(int x1, int x2, long x, long y, std::uint8_t colour) {
    if (x < 0 || x > x2 - x1 || y < 0 || y > height_ - 3) return;
    Row(static_cast<int>(y) + 1)[x1 + x] = colour;
  }

  // The radius-2 outline of the 640 x 480 mode.
  void Circle(int x1, int x2, long x, long y, std::uint8_t colour) {
    static constexpr std::array<std::pair<int, int>, 12> kOutline{
        {{-1, -2}, {0, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 0}, {2, 0}, {-2, 1}, {2, 1}, {-1, 2}, {0, 2}, {1, 2}}};
    for (const auto& [dx, dy] : kOutline) Plot(x1, x2, x + dx, y + dy, colour);
  }

  int width_, height_;
  double aspect_;
  std::array<std::vector<std::uint8_t>, 2> pages_;
  int page_ = 0;
  std::vector<long> sx_, sy_, sz_;
};

void BM_WholePassPlain(benchmark::State& state) {
  const OpenDisplay display(state.range(0));
  PlainPass pass(display.machine.Graphics().Mode());
  RunPasses(state, [&pass] { pass.Run(); });
}

BENCHMARK(BM_DrawViews)->Arg(100)->Arg(1500);
BENCHMARK(BM_ClearAndPlotBound)->Arg(100)->Arg(1500);
BENCHMARK(BM_WholePass)->Arg(100)->Arg(1500);
BENCHMARK(BM_WholePassPlain)->Arg(100)->Arg(1500);

}  // namespace
