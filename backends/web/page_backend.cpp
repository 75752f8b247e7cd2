// SPDX-License-Identifier: GPL-3.0-or-later
// The page's host: the program on the emulated PC in a canvas, with the
// browser's keyboard and clipboard, the page's buttons, the emulator's
// notices and downloads for every file the run writes. The program's
// blocking waits sleep through asyncify, which hands the browser back its
// turn.
#include "backends/web/page_backend.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/web/dom_keys.h"
#include "backends/web/query_options.h"
#include "emulator/capture/indexed_image.h"
#include "emulator/capture/shown_picture.h"
#include "emulator/emulator.h"
#include "emulator/gui/layout.h"

namespace {

// Draws a frame of RGBA pixels into the canvas at the frame's own size; the
// page stretches it to 4:3 without smoothing.
EM_JS(void, PageDraw, (const std::uint8_t* rgba, int width, int height), {
  const canvas = document.getElementById('canvas');
  if (canvas.width != width || canvas.height != height) {
    canvas.width = width;
    canvas.height = height;
  }
  const image = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + 4 * width * height)), width, height);
  canvas.getContext('2d').putImageData(image, 0, 0);
});

// Places the blinking text cursor over the canvas, in fractions of the frame;
// a zero width hides it.
EM_JS(void, PageCursor, (int x, int y, int width, int height, int frame_width, int frame_height),
      { Module.nebulorPage.cursor(x / frame_width, y / frame_height, width / frame_width, height / frame_height); });

// Whether the screen shows text, which an upright phone zooms to be read.
EM_JS(void, PageShowsText, (int text), { Module.nebulorPage.showsText(text != 0); });

// What the emulator tells the user (a picture saved), or empty.
EM_JS(void, PageNotice, (const char* text), { Module.nebulorPage.notice(UTF8ToString(text)); });

// A frame shown, with what the share link and the timeline need: the keys
// that replay the run to it, and the animation's frame shown, first and
// newest (-1 outside the animation) with their words while paused.
EM_JS(void, PageFrameShown,
      (const char* adapter, int fps, const char* keys, int paused, double frame, double first, double newest,
       const char* position),
      {
        Module.nebulorPage.frameShown(UTF8ToString(adapter), fps, UTF8ToString(keys), paused != 0, frame, first, newest,
                                      UTF8ToString(position));
      });

// The share link's replay once the run is over, when no frame follows.
EM_JS(void, PageShare, (const char* adapter, int fps, const char* keys),
      { Module.nebulorPage.share(UTF8ToString(adapter), fps, UTF8ToString(keys)); });

EM_JS(int, PageHidden, (), { return document.hidden ? 1 : 0; });

// The next request of the page's buttons: 0 none, 1 screenshot, 2 user break.
EM_JS(int, PageTakeRequest, (), { return Module.nebulorPage.requests.shift() || 0; });

// The animation's frame the timeline's slider was last moved to, or -1.
EM_JS(double, PageTakeFrameWanted, (), {
  const frame = Module.nebulorPage.frameWanted;
  Module.nebulorPage.frameWanted = -1;
  return frame;
});

// The next text pasted on the page, its UTF-8 in a buffer of malloc's that
// the caller frees; nullptr when there is none.
EM_JS(char*, PageTakePaste, (std::size_t * size), {
  const text = Module.nebulorPage.pastes.shift();
  if (text == undefined) return 0;
  const bytes = new TextEncoder().encode(text);
  const out = _malloc(Math.max(bytes.length, 1));
  HEAPU8.set(bytes, out);
  HEAPU32[size >> 2] = bytes.length;
  return out;
});

EM_JS(void, PageToggleFullscreen, (), { Module.nebulorPage.toggleFullscreen(); });

// Offers every file the run has written to the working folder as a
// download, and removes it.
EM_JS(void, PageDownloadFiles, (), {
  for (const name of FS.readdir('.')) {
    if (!FS.isFile(FS.stat(name).mode)) continue;
    Module.nebulorPage.download(name, FS.readFile(name));
    FS.unlink(name);
  }
});

EM_JS(void, PageEnded, (const char* message, int exit_code),
      { Module.nebulorPage.ended(UTF8ToString(message), exit_code); });

// The query was refused and nothing ran: the message takes the screen's
// place.
EM_JS(void, PageRefused, (const char* message), { Module.nebulorPage.refused(UTF8ToString(message)); });

using emu::Backend;
using emu::HostCommand;
using emu::HostStatus;
using emu::HostTime;
using emu::IndexedImage;
using emu::InputSink;
using emu::KeyAction;
using emu::WindowModifiers;

using Clock = std::chrono::steady_clock;

// The longest the program runs without giving the browser its turn.
constexpr std::chrono::milliseconds kMaxBusy{15};
// How often a wait for input looks at the page when nothing else is due.
constexpr std::chrono::milliseconds kIdleWait{20};

class PageBackend final : public Backend {
 public:
  explicit PageBackend(platform::Adapter adapter) : adapter_(adapter) {
    emscripten_set_keydown_callback("#canvas", this, true, OnKeyDown);
    emscripten_set_keyup_callback("#canvas", this, true, OnKeyUp);
  }
  ~PageBackend() override {
    emscripten_set_keydown_callback("#canvas", nullptr, true, nullptr);
    emscripten_set_keyup_callback("#canvas", nullptr, true, nullptr);
  }
  PageBackend(const PageBackend&) = delete;
  PageBackend& operator=(const PageBackend&) = delete;

  void Present(const platform::ShownScreen& screen, const HostStatus& status) override {
    Draw(screen);
    Tell(status.notice);
    PageFrameShown(emu::AdapterName(adapter_), status.fps, status.typed.c_str(), status.paused ? 1 : 0,
                   static_cast<double>(status.frame), static_cast<double>(status.first_frame),
                   static_cast<double>(status.newest_frame), status.position.c_str());
    YieldIfBusy();
  }
  HostTime Now() const override { return Clock::now(); }
  void WaitInput(InputSink& sink, std::optional<HostTime> until) override;
  bool Watched() const override { return true; }
  void Finish(const platform::TextScreen& final_screen, const HostStatus& status) override {
    PageShare(emu::AdapterName(adapter_), status.fps, status.typed.c_str());
    platform::ShownScreen shown;
    shown.text = &final_screen;
    Draw(shown);
    PageCursor(0, 0, 0, 0, 1, 1);
    Tell(status.notice);
    PageDownloadFiles();
  }

 private:
  static EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* self) {
    const WindowModifiers modifiers{event->ctrlKey != 0, event->altKey != 0, event->shiftKey != 0, false};
    const std::vector<KeyAction> actions = emu::DomKeyActions(event->key, modifiers);
    auto& pending = static_cast<PageBackend*>(self)->pending_;
    for (const KeyAction& action : actions) {
      // The browser's own paste brings the text as a paste event.
      if (action.kind == KeyAction::Kind::kPaste) return EM_FALSE;
      if (action.kind == KeyAction::Kind::kCommand && event->repeat != 0) continue;  // a held key asks once
      // The page records nothing: the recording key is the browser's.
      if (action.kind == KeyAction::Kind::kCommand && action.command == HostCommand::kToggleRecording) return EM_FALSE;
      // The browser grants full screen only while it handles the key.
      if (action.kind == KeyAction::Kind::kCommand && action.command == HostCommand::kToggleFullscreen)
        PageToggleFullscreen();
      pending.push_back(action);
    }
    // Handled keys are kept from the browser (Tab, Backspace, the arrows...).
    return actions.empty() ? EM_FALSE : EM_TRUE;
  }

  // The end of a key held, as the window takes it (Ctrl+F9 plays backwards
  // while held).
  static EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void* self) {
    const KeyAction action = emu::TranslateKeyRelease(emu::DomWindowKey(event->key));
    if (action.kind == KeyAction::Kind::kNone) return EM_FALSE;
    static_cast<PageBackend*>(self)->pending_.push_back(action);
    return EM_TRUE;
  }

  void Draw(const platform::ShownScreen& screen);
  void Tell(const std::string& notice);
  bool Deliver(InputSink& sink);
  static bool DeliverPaste(InputSink& sink);
  void YieldIfBusy();

  std::deque<KeyAction> pending_;
  platform::Adapter adapter_;
  std::string notice_;  // as the page shows it
  IndexedImage frame_;
  std::vector<std::uint8_t> rgba_;
  Clock::time_point last_yield_ = Clock::now();
};

void PageBackend::Draw(const platform::ShownScreen& screen) {
  ShownPicture(screen, frame_);
  rgba_.resize(4 * frame_.pixels.size());
  for (std::size_t i = 0; i < frame_.pixels.size(); ++i) {
    const platform::Rgb colour =
        frame_.pixels[i] < frame_.palette.size() ? frame_.palette[frame_.pixels[i]] : platform::Rgb{};
    rgba_[4 * i] = colour.r;
    rgba_[4 * i + 1] = colour.g;
    rgba_[4 * i + 2] = colour.b;
    rgba_[4 * i + 3] = 255;
  }
  PageDraw(rgba_.data(), frame_.width, frame_.height);
  PageShowsText(screen.graphics ? 0 : 1);
  std::optional<emu::PixelRect> cursor;
  if (!screen.graphics) cursor = emu::TextCursorBlock(*screen.text);
  if (cursor)
    PageCursor(cursor->x, cursor->y, cursor->w, cursor->h, frame_.width, frame_.height);
  else
    PageCursor(0, 0, 0, 0, 1, 1);
}

void PageBackend::Tell(const std::string& notice) {
  if (notice == notice_) return;
  notice_ = notice;
  PageNotice(notice_.c_str());
}

bool PageBackend::DeliverPaste(InputSink& sink) {
  std::size_t size = 0;
  const std::unique_ptr<char, decltype(&std::free)> text(PageTakePaste(&size), &std::free);
  if (!text) return false;
  sink.Paste(std::string_view(text.get(), size));
  return true;
}

bool PageBackend::Deliver(InputSink& sink) {
  bool delivered = false;
  while (DeliverPaste(sink)) delivered = true;
  for (int request = PageTakeRequest(); request != 0; request = PageTakeRequest()) {
    if (request == 1) sink.Command(HostCommand::kScreenshot);
    if (request == 2) sink.UserBreak();
    delivered = true;
  }
  if (const double frame = PageTakeFrameWanted(); frame >= 0) {
    sink.GoToFrame(static_cast<long long>(frame));
    delivered = true;
  }
  while (!pending_.empty()) {
    const KeyAction action = pending_.front();
    pending_.pop_front();
    switch (action.kind) {
      case KeyAction::Kind::kNone: break;
      case KeyAction::Kind::kKey: sink.Key(action.key); break;
      case KeyAction::Kind::kBreak: sink.UserBreak(); break;
      case KeyAction::Kind::kCommand: sink.Command(action.command); break;
      case KeyAction::Kind::kPaste: break;  // never kept: the paste event brings the text
    }
    delivered = true;
  }
  PageDownloadFiles();
  return delivered;
}

void PageBackend::WaitInput(InputSink& sink, std::optional<HostTime> until) {
  for (;;) {
    const bool delivered = Deliver(sink);
    // A hidden page stops the emulated PC where it is.
    if (PageHidden() != 0) {
      emscripten_sleep(100);
      last_yield_ = Clock::now();
      continue;
    }
    const Clock::time_point now = Clock::now();
    if (delivered || (until && now >= *until)) {
      YieldIfBusy();
      return;
    }
    std::chrono::milliseconds wait = kIdleWait;
    if (until) wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(*until - now));
    emscripten_sleep(static_cast<unsigned>(std::max<long long>(wait.count(), 0)));
    last_yield_ = Clock::now();
  }
}

void PageBackend::YieldIfBusy() {
  if (Clock::now() - last_yield_ < kMaxBusy) return;
  emscripten_sleep(0);
  last_yield_ = Clock::now();
}

// The query's pairs arrive as the arguments, a name then its value.
std::vector<std::pair<std::string, std::string>> QueryPairs(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int i = 1; i + 1 < argc; i += 2) pairs.emplace_back(argv[i], argv[i + 1]);
  return pairs;
}

}  // namespace

namespace emu {

int RunPage(int argc, char** argv, void (*program)()) {
  QueryOutcome query = ParseQuery(QueryPairs(argc, argv));
  if (!query.options) {
    PageRefused(query.message.c_str());
    return 2;
  }
  // Pictures go to the working folder, whose files become downloads.
  query.options->pictures = ".";
  PageBackend backend(query.options->adapter);
  Emulator emulator(*query.options, std::move(query.script), backend);
  const int exit_code = emulator.Run(program);
  PageEnded("", exit_code);
  return exit_code;
}

}  // namespace emu
