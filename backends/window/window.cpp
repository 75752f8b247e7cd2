// SPDX-License-Identifier: GPL-3.0-or-later
// The window backend: the emulated screen in a resizable desktop window,
// drawn with SDL2 in a 4:3 area with sharp pixels, and the keyboard of the
// window as the PC's keyboard.
#include "backends/window/window.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backends/window/open.h"
#include "backends/window/scaled_frame.h"
#include "backends/window/sdl_keys.h"
#include "backends/window/speaker.h"
#include "backends/window/title.h"
#include "backends/window/x_errors.h"
#include "backends/window/x_window.h"
#include "emulator/capture/indexed_image.h"
#include "emulator/capture/shown_picture.h"
#include "emulator/capture/text_dump.h"
#include "emulator/final_screen.h"
#include "emulator/gui/keys.h"
#include "emulator/gui/layout.h"
#include "emulator/message.h"
#include "emulator/signals.h"
#include "emulator/text/text_render.h"

namespace emu {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr platform::Rgb kCursorColour{170, 170, 170};
constexpr milliseconds kSignalLook{100};
// A program polls the keyboard many times a frame, and each look at the
// display costs a round of messages with it: within this long of the last
// look only what is already queued is taken.
constexpr milliseconds kDisplayLook{5};
// Each wake costs a frame drawn from cold memory, so an unseen window sleeps
// long: yet under the tenth of a second by which a late frame is still made
// up, with room for a wake that comes late.
constexpr milliseconds kUnseenSleep{80};

// A locked surface's pixel at x, y.
std::uint8_t* SurfaceAt(SDL_Surface* surface, int x, int y) {
  return static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch +
         static_cast<std::ptrdiff_t>(x) * surface->format->BytesPerPixel;
}

Uint32 Xrgb(platform::Rgb c) { return (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | Uint32{c.b}; }

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Where a frame lies in the window's pixels.
struct SurfaceLayout {
  const void* pixels = nullptr;
  int w = 0, h = 0, pitch = 0;
  int x = 0, y = 0, scale = 0;
  bool operator==(const SurfaceLayout&) const = default;
};

bool SamePicture(const IndexedImage& a, const IndexedImage& b) {
  return a.width == b.width && a.height == b.height && a.palette == b.palette && a.pixels == b.pixels;
}

// A modifier alone leaves nothing: switching away from an ended run with
// Alt+Tab must not close it.
bool ModifierOnly(SDL_Scancode code) {
  return (code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI) || code == SDL_SCANCODE_MODE;
}

// The title tells all of the status but the keys typed and the rate reached,
// which is looked at apart.
bool SameTitle(const HostStatus& a, const HostStatus& b) {
  return a.paused == b.paused && a.recording == b.recording && a.fps == b.fps && a.notice == b.notice;
}

// Takes whatever the user does after the end as the wish to leave.
class LeaveOnAnything final : public InputSink {
 public:
  bool Left() const { return left_; }
  void Key(platform::BiosKey) override { left_ = true; }
  void UserBreak() override { left_ = true; }
  void Paste(std::string_view) override { left_ = true; }
  void Command(HostCommand) override { left_ = true; }
  void PresentAgain() override {}  // the final screen is kept however the window is

 private:
  bool left_ = false;
};

class WindowBackend final : public Backend {
 public:
  WindowBackend(std::unique_ptr<HostSignals> signals, SDL_Window* window, SDL_Renderer* renderer)
      : signals_(std::move(signals)), window_(window), renderer_(renderer), x_fd_(XConnectionFd(window)) {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0) refresh_hz_ = mode.refresh_rate;
    SDL_StartTextInput();
    shown_size_ = XWindowSize(window_);
  }
  ~WindowBackend() override {
    // What the X server took away cannot be freed: asking would only fail,
    // and past SDL's own error handler, which it puts back as it ends.
    if (LostWindow() != WindowLoss::kNone) return;
    ClosingWindow();
    speaker_.Close();
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    frame_surface_.reset();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  void Present(const platform::ShownScreen& screen, const HostStatus& status) override;
  HostTime Now() const override { return Clock::now(); }
  void WaitInput(InputSink& sink, std::optional<HostTime> until) override;
  bool Watched() const override { return true; }
  void Bell() override { speaker_.Beep(); }
  void Finish(const platform::TextScreen& final_screen, const HostStatus& status) override;

 private:
  bool Handle(const SDL_Event& event, InputSink& sink);
  // The user, a signal or the display ends the run.
  void Break(InputSink& sink);
  // Hands SDL's text (owned, freed here) to the sink; true when there was some.
  bool Paste(char* text, InputSink& sink);
  // Breaks for a signal or a lost display; true when either came.
  bool BrokenFromOutside(InputSink& sink);
  ColourTable Colours() const;
  void Upload();
  void Draw();
  // Minimised or hidden: nothing is drawn until it is shown again.
  bool Unseen() const { return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0; }
  void DrawWithRenderer();
  void DrawOnSurface();
  // The cursor's blink changed and nothing else did.
  void DrawBlink();
  // Keeps the window's pixels in the cursor's block, before it is drawn.
  void KeepUnderCursor(SDL_Surface* surface, const SDL_Rect& block);
  // Reads the display's messages into SDL's queue, unless that was just done.
  void LookAtDisplay();
  // The window must be drawn again, whole: SDL may have made its pixels anew.
  void DrawAnew() {
    drawn_ = false;
    surface_holds_ = Held::kNone;
  }
  // Waits up to wait for the display or a signal; false when neither came.
  bool WaitOnDisplay(milliseconds wait);
  // The blink's phase counts from the window's opening.
  bool CursorShown() const { return cursor_ && CursorBlinkShown(Clock::now()); }
  void DrawIfDue();
  // Where the emulated screen goes in SDL's drawing of width x height.
  PixelRect ScreenArea(int width, int height) const;

  std::unique_ptr<HostSignals> signals_;
  Speaker speaker_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;  // none where the processor draws, into the window's own pixels
  int x_fd_;                // the display's connection, on X; else -1
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0;
  int texture_h_ = 0;
  SurfacePtr frame_surface_;  // frame_ for SDL to stretch into the window's pixels
  int refresh_hz_ = 0;

  IndexedImage frame_;
  IndexedImage next_;                // the screen taken, until it is known to differ from frame_
  std::optional<PixelRect> cursor_;  // in frame pixels, when the text screen is shown
  bool drawn_ = false;               // the window shows the frame and cursor phase as they are
  bool missed_ = false;              // screens were presented while the window was unseen, and not kept
  bool uploaded_ = false;            // the texture holds frame_
  // Which frame the window's pixels hold whole at surface_layout_, with
  // nothing drawn over it: none known, frame_, or next_ once frame_ has
  // been replaced.
  enum class Held { kNone, kFrame, kNext };
  Held surface_holds_ = Held::kNone;
  SurfaceLayout surface_layout_{};
  bool cursor_drawn_ = false;
  Clock::time_point last_draw_{};
  Clock::time_point last_look_{};
  Clock::time_point slept_{};  // the end of the last wait that ran to its end
  // The window's pixels under the cursor's block as the last full drawing
  // into them left it, before the cursor: a blink puts back or covers only
  // these. Empty where there are none to keep.
  std::vector<std::uint8_t> under_cursor_;
  SDL_Rect under_rect_{};
  int under_surface_w_ = 0;
  int under_surface_h_ = 0;
  HostStatus status_{};
  // The title shows status_ and ended_ as they were when it was made.
  std::string title_;
  bool titled_ended_ = false;
  int titled_reached_ = -1;
  int vsync_ = -1;
  bool broken_ = false;  // the window has delivered a user break
  bool ended_ = false;
  bool alt_key_typed_ = false;  // the text input that follows it is not typed again
  // On X, how much of SDL's drawing the window really shows.
  std::optional<WindowSize> shown_size_;
};

void WindowBackend::Present(const platform::ShownScreen& screen, const HostStatus& status) {
  if (LostWindow() != WindowLoss::kNone) return;
  // Unseen, frames are made up in bursts (see WaitInput): the rate they
  // reach tells nothing, and the title names the rate set.
  const int reached = !ended_ && Unseen() ? -1 : status.reached_fps;
  if (title_.empty() || ended_ != titled_ended_ || reached != titled_reached_ || !SameTitle(status, status_)) {
    WindowState state{status, ended_};
    state.status.reached_fps = reached;
    // The rate reached moves by a frame or two a second without changing
    // the title; setting it costs a round of messages with the display.
    if (std::string title = WindowTitle(state); title != title_) {
      SDL_SetWindowTitle(window_, title.c_str());
      title_ = std::move(title);
    }
    titled_ended_ = ended_;
    titled_reached_ = reached;
  }
  status_ = status;
  const int vsync = UseVsync(status.fps, refresh_hz_) ? 1 : 0;
  if (renderer_ != nullptr && vsync != vsync_) {
    vsync_ = vsync;
    SDL_RenderSetVSync(renderer_, vsync);  // where the renderer cannot, presents just do not wait
  }
  // No one sees the window: the screen is neither copied nor compared, and
  // is asked for again when the window is shown.
  if (!ended_ && Unseen()) {
    missed_ = true;
    return;
  }
  std::optional<PixelRect> cursor;
  if (surface_holds_ == Held::kNext) surface_holds_ = Held::kNone;  // next_ is about to change
  if (!screen.graphics) {
    RenderTextScreen(*screen.text, next_);
    cursor = TextCursorBlock(*screen.text);
  } else {
    ShownPicture(screen, next_);
  }
  // A screen that has not changed is not drawn again: paused, in the dialog
  // or with a still picture the window costs next to nothing.
  if (cursor == cursor_ && SamePicture(next_, frame_)) return;
  std::swap(frame_, next_);
  if (surface_holds_ == Held::kFrame) surface_holds_ = Held::kNext;
  cursor_ = cursor;
  uploaded_ = false;
  drawn_ = false;
  DrawIfDue();
}

ColourTable WindowBackend::Colours() const {
  ColourTable colours{};
  for (std::size_t i = 0; i < frame_.palette.size() && i < colours.size(); ++i) colours[i] = Xrgb(frame_.palette[i]);
  return colours;
}

// A texture without alpha, which is copied as it stands where one with alpha
// would be blended.
void WindowBackend::Upload() {
  if (texture_ == nullptr || texture_w_ != frame_.width || texture_h_ != frame_.height) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, frame_.width, frame_.height);
    texture_w_ = frame_.width;
    texture_h_ = frame_.height;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (texture_ != nullptr && SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
    WriteScaled(frame_, Colours(), 1, static_cast<std::uint8_t*>(pixels), pitch);
    SDL_UnlockTexture(texture_);
  }
  uploaded_ = true;
}

void WindowBackend::DrawIfDue() {
  // Unpaced, frames come faster than any display shows them: draw at most
  // one a refresh and leave the rest to the emulator.
  const milliseconds refresh_period(1000 / (refresh_hz_ > 0 ? refresh_hz_ : 60));
  if (status_.fps == 0 && Clock::now() - last_draw_ < refresh_period) return;
  Draw();
}

PixelRect WindowBackend::ScreenArea(int width, int height) const {
  if (shown_size_) {
    width = std::min(width, shown_size_->w);
    height = std::min(height, shown_size_->h);
  }
  return AspectArea(width, height);
}

void WindowBackend::Draw() {
  // Shown again, the window tells it with an event, which draws it anew.
  if (Unseen()) return;
  if (renderer_ != nullptr)
    DrawWithRenderer();
  else
    DrawOnSurface();
  drawn_ = true;
  last_draw_ = Clock::now();
}

void WindowBackend::DrawWithRenderer() {
  if (!uploaded_) Upload();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const PixelRect area = ScreenArea(width, height);
  if (texture_ != nullptr && area.w > 0) {
    const SDL_Rect destination{area.x, area.y, area.w, area.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &destination);
    cursor_drawn_ = CursorShown();
    if (cursor_drawn_) {
      const PixelRect block = MapToArea(area, frame_.width, frame_.height, *cursor_);
      const SDL_Rect rect{block.x, block.y, block.w, block.h};
      SDL_SetRenderDrawColor(renderer_, kCursorColour.r, kCursorColour.g, kCursorColour.b, 255);
      SDL_RenderFillRect(renderer_, &rect);
    }
  }
  SDL_RenderPresent(renderer_);
}

// Where the 4:3 area is a whole multiple of the frame, the frame goes into
// the window's pixels in one pass from its palette indices; SDL's stretch,
// pixel by pixel, costs several times that, and is left for other sizes.
void WindowBackend::DrawOnSurface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // made anew after a resize
  under_cursor_.clear();
  const Held held = std::exchange(surface_holds_, Held::kNone);
  if (surface == nullptr) return;
  const PixelRect area = ScreenArea(surface->w, surface->h);
  const int scale = area.w > 0 ? WholeScale(area, frame_.width, frame_.height) : 0;
  const SurfaceLayout layout{surface->pixels, surface->w, surface->h, surface->pitch, area.x, area.y, scale};
  // Where the window holds the frame before this one just as it was
  // written, only what changed since is written: in a star field, a few
  // pixels a row.
  const bool changes_only = scale > 0 && !cursor_ && held == Held::kNext && layout == surface_layout_ &&
                            next_.width == frame_.width && next_.height == frame_.height &&
                            next_.palette == frame_.palette;
  if (!changes_only && (area.w != surface->w || area.h != surface->h))
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (area.w > 0 && frame_.width > 0 && frame_.height > 0) {
    if (scale > 0 && surface->format->format == SDL_PIXELFORMAT_RGB888 && SDL_LockSurface(surface) == 0) {
      if (changes_only)
        WriteScaledChanges(next_, frame_, Colours(), scale, SurfaceAt(surface, area.x, area.y), surface->pitch);
      else
        WriteScaled(frame_, Colours(), scale, SurfaceAt(surface, area.x, area.y), surface->pitch);
      SDL_UnlockSurface(surface);
      if (!cursor_) {
        surface_holds_ = Held::kFrame;
        surface_layout_ = layout;
      }
    } else {
      if (frame_surface_ == nullptr || frame_surface_->w != frame_.width || frame_surface_->h != frame_.height)
        frame_surface_.reset(
            SDL_CreateRGBSurfaceWithFormat(0, frame_.width, frame_.height, 32, SDL_PIXELFORMAT_RGB888));
      if (frame_surface_ != nullptr) {
        WriteScaled(frame_, Colours(), 1, static_cast<std::uint8_t*>(frame_surface_->pixels), frame_surface_->pitch);
        SDL_Rect destination{area.x, area.y, area.w, area.h};
        SDL_BlitScaled(frame_surface_.get(), nullptr, surface, &destination);
      }
    }
    cursor_drawn_ = CursorShown();
    if (cursor_) {
      const PixelRect block = MapToArea(area, frame_.width, frame_.height, *cursor_);
      const SDL_Rect rect{block.x, block.y, block.w, block.h};
      KeepUnderCursor(surface, rect);
      if (cursor_drawn_)
        SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, kCursorColour.r, kCursorColour.g, kCursorColour.b));
    }
  }
  SDL_UpdateWindowSurface(window_);
}

void WindowBackend::KeepUnderCursor(SDL_Surface* surface, const SDL_Rect& block) {
  SDL_Rect rect;
  const SDL_Rect whole{0, 0, surface->w, surface->h};
  if (SDL_IntersectRect(&block, &whole, &rect) == SDL_FALSE || SDL_LockSurface(surface) != 0) return;
  const auto row_bytes = static_cast<std::size_t>(rect.w) * surface->format->BytesPerPixel;
  under_cursor_.resize(row_bytes * static_cast<std::size_t>(rect.h));
  for (int y = 0; y < rect.h; ++y)
    std::memcpy(under_cursor_.data() + static_cast<std::size_t>(y) * row_bytes, SurfaceAt(surface, rect.x, rect.y + y),
                row_bytes);
  SDL_UnlockSurface(surface);
  under_rect_ = rect;
  under_surface_w_ = surface->w;
  under_surface_h_ = surface->h;
}

// A full drawing stretches and sends the whole window 4 times a second for
// the blink alone; the cursor's block is all that changes.
void WindowBackend::DrawBlink() {
  if (Unseen()) return;
  SDL_Surface* surface = renderer_ == nullptr && !under_cursor_.empty() ? SDL_GetWindowSurface(window_) : nullptr;
  if (surface == nullptr || surface->w != under_surface_w_ || surface->h != under_surface_h_ ||
      SDL_LockSurface(surface) != 0) {
    Draw();
    return;
  }
  const auto row_bytes = static_cast<std::size_t>(under_rect_.w) * surface->format->BytesPerPixel;
  for (int y = 0; y < under_rect_.h; ++y)
    std::memcpy(SurfaceAt(surface, under_rect_.x, under_rect_.y + y),
                under_cursor_.data() + static_cast<std::size_t>(y) * row_bytes, row_bytes);
  SDL_UnlockSurface(surface);
  cursor_drawn_ = CursorShown();
  if (cursor_drawn_)
    SDL_FillRect(surface, &under_rect_, SDL_MapRGB(surface->format, kCursorColour.r, kCursorColour.g, kCursorColour.b));
  SDL_UpdateWindowSurfaceRects(window_, &under_rect_, 1);
  last_draw_ = Clock::now();
}

// No signal wakes SDL's own wait, which serves the short waits between
// frames (it costs less there, measured on X). A longer one would wake every
// kSignalLook for signals: on X the window waits on the display's connection
// and the signals' wake file itself, once SDL has taken all that the display
// sent. Elsewhere, a full wake file only loses wake-ups no one waits for.
bool WindowBackend::WaitOnDisplay(milliseconds wait) {
  SDL_PumpEvents();  // also sends what Xlib holds back, before the wait
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
  pollfd fds[2] = {{x_fd_, POLLIN, 0}, {signals_->WakeFd(), POLLIN, 0}};
  const int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, static_cast<int>(wait.count()));
  if ((fds[1].revents & POLLIN) != 0) signals_->DrainWakes();
  if (ready == 0) return false;
  SDL_PumpEvents();
  return true;  // or a signal interrupted the wait
}

void WindowBackend::LookAtDisplay() {
  const Clock::time_point now = Clock::now();
  if (now - last_look_ < kDisplayLook) return;
  SDL_PumpEvents();
  last_look_ = now;
}

void WindowBackend::Finish(const platform::TextScreen& final_screen, const HostStatus& status) {
  PrintFinalScreen(final_screen);
  // Where the program left words on the screen, such as why it could not
  // run, they stay until the user has read them. A run broken off by the
  // user, or by the key script in the user's name, or one that leaves a
  // blank screen, closes at once.
  if (status.broken || LostWindow() != WindowLoss::kNone || TextScreenUtf8(final_screen, true).empty()) return;
  ended_ = true;
  platform::ShownScreen shown;
  shown.text = &final_screen;
  Present(shown, status_);
  LeaveOnAnything leave;
  while (!leave.Left()) WaitInput(leave, std::nullopt);
}

void WindowBackend::Break(InputSink& sink) {
  broken_ = true;
  sink.UserBreak();
}

bool WindowBackend::BrokenFromOutside(InputSink& sink) {
  if (const WindowLoss loss = LostWindow(); loss != WindowLoss::kNone) {
    if (!broken_) {
      std::fprintf(stderr, "%s%s: user break\n", kMessagePrefix,
                   loss == WindowLoss::kDisplay ? "the connection to the display was lost"
                                                : "another program destroyed the window");
      Break(sink);
    }
    return true;
  }
  if (const std::string refusal = UntoldRefusal(); !refusal.empty())
    std::fprintf(stderr, "%sthe X server refused a request (%s); going on\n", kMessagePrefix, refusal.c_str());
  if (!signals_->TakeBreak()) return false;
  Break(sink);
  return true;
}

void WindowBackend::WaitInput(InputSink& sink, std::optional<HostTime> until) {
  const auto blink_changed = [this] { return cursor_ && CursorShown() != cursor_drawn_; };
  const auto refresh = [&] {
    if (!drawn_)
      DrawIfDue();
    else if (blink_changed())
      DrawBlink();
  };
  bool delivered = false;
  for (;;) {
    if (BrokenFromOutside(sink)) return;
    SDL_Event event;
    if (LostWindow() != WindowLoss::kDisplay) LookAtDisplay();
    while (LostWindow() != WindowLoss::kDisplay &&
           SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
      delivered = Handle(event, sink) || delivered;
    if (LostWindow() != WindowLoss::kNone) continue;
    if (missed_ && !Unseen()) {
      missed_ = false;
      sink.PresentAgain();
    }
    const Clock::time_point now = Clock::now();
    // Unseen, a running program's frames reach no one: the window sleeps
    // kUnseenSleep at a time, and the emulator makes up the frames due
    // meanwhile. A recording keeps real time, for a text screen is recorded
    // as sampled in it.
    std::optional<HostTime> deadline = until;
    if (until && *until > now && !status_.recording && Unseen()) deadline = std::max(*until, slept_ + kUnseenSleep);
    if (delivered || (deadline && now >= *deadline)) {
      refresh();
      return;
    }
    // About to sleep: the window must show the latest frame meanwhile.
    if (!drawn_)
      Draw();
    else if (blink_changed())
      DrawBlink();
    milliseconds wait =
        cursor_ ? kCursorBlink - std::chrono::duration_cast<milliseconds>(now.time_since_epoch()) % kCursorBlink
                : 4 * kCursorBlink;
    if (deadline) wait = std::min(wait, std::chrono::ceil<milliseconds>(*deadline - now));
    wait = std::max(wait, milliseconds(1));
    bool woken = false;
    if (x_fd_ >= 0 && wait >= kSignalLook) {
      woken = WaitOnDisplay(wait);
    } else {
      // A signal cannot wake SDL's wait: it is looked for this often.
      woken = SDL_WaitEventTimeout(&event, static_cast<int>(std::min(wait, kSignalLook).count())) != 0;
      if (woken) delivered = Handle(event, sink) || delivered;
    }
    last_look_ = Clock::now();  // the wait has just looked
    if (!woken && deadline && last_look_ >= *deadline) slept_ = last_look_;
  }
}

bool WindowBackend::Handle(const SDL_Event& event, InputSink& sink) {
  switch (event.type) {
    case SDL_QUIT: Break(sink); return true;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        Break(sink);
        return true;
      }
      DrawAnew();  // exposed, resized, moved to another display...
      shown_size_ = XWindowSize(window_);
      return false;
    case SDL_TEXTINPUT: {
      if (std::exchange(alt_key_typed_, false)) return false;  // the Alt key's letter, already delivered
      const std::vector<std::uint8_t> codes = TextInputCodes(event.text.text);
      for (const std::uint8_t code : codes) sink.Key(platform::CharKey(code));
      return !codes.empty();
    }
    case SDL_KEYDOWN: {
      if (ended_ && !ModifierOnly(event.key.keysym.scancode)) {
        sink.UserBreak();
        return true;
      }
      const WindowKey key = ToWindowKey(event.key.keysym.sym);
      const KeyAction action = TranslateKey(key, ToWindowModifiers(event.key.keysym.mod));
      alt_key_typed_ = action.kind == KeyAction::Kind::kKey &&
                       (key.kind == WindowKey::Kind::kLetter || key.kind == WindowKey::Kind::kDigit) &&
                       action.key.code == 0;
      switch (action.kind) {
        case KeyAction::Kind::kNone: return false;
        case KeyAction::Kind::kKey: sink.Key(action.key); return true;
        case KeyAction::Kind::kPaste: return Paste(SDL_GetClipboardText(), sink);
        case KeyAction::Kind::kBreak: Break(sink); return true;
        case KeyAction::Kind::kCommand:
          if (event.key.repeat != 0) return false;  // a held key asks once
          if (action.command == HostCommand::kToggleFullscreen) {
            const bool full =
                (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            shown_size_ = XWindowSize(window_);  // a window manager's answer comes later, as an event
            DrawAnew();
          }
          sink.Command(action.command);
          return true;
      }
      return false;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_MIDDLE) return false;
      return Paste(SDL_GetPrimarySelectionText(), sink);
    default: return false;
  }
}

bool WindowBackend::Paste(char* text, InputSink& sink) {
  const bool any = text != nullptr && *text != '\0';
  if (any) sink.Paste(text);
  SDL_free(text);
  return any;
}

}  // namespace

std::unique_ptr<Backend> MakeWindowBackend(const Options& options, std::string& error) {
  // Before the window: a signal while it opens ends the run as any other.
  auto signals = std::make_unique<HostSignals>();
  const SdlWindow opened = OpenSdlWindow(options, error);
  if (opened.window == nullptr) return nullptr;
  return std::make_unique<WindowBackend>(std::move(signals), opened.window, opened.renderer);
}

void ShowMessageBox(const std::string& line) {
  if (NonEmptyEnvironment("DISPLAY") == nullptr && NonEmptyEnvironment("WAYLAND_DISPLAY") == nullptr) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Nebulor", line.c_str(), nullptr);
}

}  // namespace emu
