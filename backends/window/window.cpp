// SPDX-License-Identifier: GPL-3.0-or-later
// The window backend: the emulated screen in a resizable desktop window,
// drawn with SDL2 in a 4:3 area with sharp pixels, and the keyboard of the
// window as the PC's keyboard.
#include "backends/window/window.h"

#include <SDL.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "backends/window/event_loop.h"
#include "backends/window/open.h"
#include "backends/window/opening_watch.h"
#include "backends/window/sdl_session.h"
#include "backends/window/speaker.h"
#include "backends/window/title_cache.h"
#include "backends/window/window_view.h"
#include "backends/window/x_errors.h"
#include "emulator/capture/text_dump.h"
#include "emulator/final_screen.h"
#include "emulator/signals.h"

namespace emu {

namespace {

// Takes whatever the user does after the end as the wish to leave.
class LeaveOnAnything final : public InputSink {
 public:
  bool Left() const { return left_; }
  void Key(platform::BiosKey) override { left_ = true; }
  void UserBreak() override { left_ = true; }
  void Paste(std::string_view) override { left_ = true; }
  void Command(HostCommand) override { left_ = true; }
  void GoToFrame(long long) override { left_ = true; }
  void PresentAgain() override {}  // the final screen is kept however the window is

 private:
  bool left_ = false;
};

class WindowBackend final : public Backend {
 public:
  WindowBackend(std::unique_ptr<HostSignals> signals, const SdlWindow& opened)
      : signals_(std::move(signals)),
        session_(opened),
        view_(opened.window, opened.renderer),
        loop_(opened.window, *signals_, view_, run_) {}
  ~WindowBackend() override {
    // What the X server took away cannot be freed: asking would only fail,
    // and past SDL's own error handler, which it puts back as it ends.
    if (LostWindow() != WindowLoss::kNone) return;
    ClosingWindow();
    speaker_.Close();
  }
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  void Present(const platform::ShownScreen& screen, const HostStatus& status) override;
  HostTime Now() const override { return std::chrono::steady_clock::now(); }
  void WaitInput(InputSink& sink, std::optional<HostTime> until) override;
  bool Watched() const override { return true; }
  void Bell() override { speaker_.Beep(); }
  void Finish(const platform::TextScreen& final_screen, const HostStatus& status) override;

 private:
  void SetTitle(const std::optional<std::string>& title) {
    if (title) SDL_SetWindowTitle(session_.window(), title->c_str());
  }

  // They end in the reverse order: the painter's texture, the renderer,
  // the window and SDL, and the signals last.
  std::unique_ptr<HostSignals> signals_;
  SdlSession session_;
  Speaker speaker_;
  WindowView view_;
  RunState run_;
  EventLoop loop_;
  TitleCache titles_;
  HostStatus status_{};
};

void WindowBackend::Present(const platform::ShownScreen& screen, const HostStatus& status) {
  if (LostWindow() != WindowLoss::kNone) return;
  const bool unseen = !run_.ended && view_.Unseen();
  SetTitle(titles_.Update(status, run_.ended, unseen, Now()));
  status_ = status;
  run_.recording = status.recording;
  view_.Pace(status.fps);
  // No one sees the window: the screen is neither copied nor compared, and
  // is asked for again when the window is shown.
  if (unseen) {
    view_.Missed();
    return;
  }
  view_.Show(screen);
}

// A title held back is set when due, though the emulator waits for longer:
// the wait ends there, as waits may end early, and the emulator waits again.
void WindowBackend::WaitInput(InputSink& sink, std::optional<HostTime> until) {
  const std::optional<HostTime> title_due = titles_.Due();
  loop_.WaitInput(sink, title_due && (!until || *title_due < *until) ? title_due : until);
  if (LostWindow() == WindowLoss::kNone) SetTitle(titles_.TakeDue(Now()));
}

void WindowBackend::Finish(const platform::TextScreen& final_screen, const HostStatus& status) {
  PrintFinalScreen(final_screen);
  // Where the program left words on the screen, such as why it could not
  // run, they stay until the user has read them. A run broken off by the
  // user, or by the key script in the user's name, or one that leaves a
  // blank screen, closes at once.
  if (status.broken || LostWindow() != WindowLoss::kNone || TextScreenUtf8(final_screen, true).empty()) return;
  run_.ended = true;
  platform::ShownScreen shown;
  shown.text = &final_screen;
  Present(shown, status_);
  LeaveOnAnything leave;
  while (!leave.Left()) WaitInput(leave, std::nullopt);
}

}  // namespace

std::unique_ptr<Backend> MakeWindowBackend(const Options& options, std::string& error) {
  // Before the window: a signal while it opens ends the run as any other.
  auto signals = std::make_unique<HostSignals>();
  const SdlWindow opened = [&] {
    const OpeningWatch watch(*signals);
    return OpenSdlWindow(options, error);
  }();
  if (opened.window == nullptr) return nullptr;
  return std::make_unique<WindowBackend>(std::move(signals), opened);
}

void ShowMessageBox(const std::string& line) {
  if (NonEmptyEnvironment("DISPLAY") == nullptr && NonEmptyEnvironment("WAYLAND_DISPLAY") == nullptr) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Nebulor", line.c_str(), nullptr);
}

}  // namespace emu
