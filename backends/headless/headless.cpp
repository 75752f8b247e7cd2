// SPDX-License-Identifier: GPL-3.0-or-later
// The headless backend: no window, no terminal, no keyboard. Keys come only
// from the key script, frames are not paced, and the final text screen is
// written to standard output. A signal that would end the process ends the
// run as a user break instead, so that the final screen is still written.
#include "backends/headless/headless.h"

#include "emulator/final_screen.h"
#include "emulator/signals.h"

namespace emu {

namespace {

class HeadlessBackend final : public Backend {
 public:
  void Present(const platform::ShownScreen&, const HostStatus&) override {}
  HostTime Now() const override { return std::chrono::steady_clock::now(); }
  void WaitInput(InputSink& sink, std::optional<HostTime>) override {
    if (signals_.TakeBreak()) sink.UserBreak();
  }
  bool Watched() const override { return false; }
  void Finish(const platform::TextScreen& final_screen, const HostStatus&) override { PrintFinalScreen(final_screen); }

 private:
  HostSignals signals_;
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace emu
