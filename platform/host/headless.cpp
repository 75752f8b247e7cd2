// The headless backend: no window, no terminal, no keyboard. Keys come only
// from the key script, frames are not paced, and the final text screen is
// written to standard output.
#include <cstdio>

#include "platform/host/backend.h"
#include "platform/host/picture.h"

namespace platform::host {

namespace {

class HeadlessBackend final : public Backend {
 public:
  void Present(const ShownScreen&, const HostStatus&) override {}
  void WaitInput(InputSink&, std::optional<std::chrono::milliseconds>) override {}
  bool HasKeyboard() const override { return false; }
  bool Paced() const override { return false; }
  void Finish(const TextScreen& final_screen) override {
    const std::string text = TextScreenUtf8(final_screen, true);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace platform::host
