// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/window/x_errors.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "backends/window/x_window.h"
#include "emulator/message.h"

namespace emu {

namespace {

// Set from inside Xlib, on whichever thread met the error.
constinit std::atomic<WindowLoss> g_loss{WindowLoss::kNone};
constinit std::atomic<unsigned long> g_window{0};
// The first request refused; kept, not told at once, since the errors that
// follow a window's loss may come before the one that shows it.
std::mutex g_refusal_mutex;
std::string g_refusal;
bool g_refusal_told = false;

constinit std::atomic<bool> g_closing{false};

// Returning instead of exiting leaves the connection marked dead: every
// later Xlib call on it gives up at once, and the run ends by its exit path.
// Once that path is over, the program has ended with 0, as it does on every
// end, and standard output has been flushed with the final screen.
void OnIoErrorExit(Display*, void*) {
  if (g_closing) _exit(0);
}

// Xlib calls the connection's exit handler next, as it was before this
// ran: one set here would come too late. Before the window is watched it is
// Xlib's own, which exits with 1: the program has not begun, so the loss is
// told and the run ends as a user break here.
int OnIoError(Display*) {
  if (g_closing) _exit(0);
  if (g_window == 0) {
    std::fprintf(stderr, "%s%s\n", kMessagePrefix, LossMessage(WindowLoss::kDisplay));
    _exit(0);
  }
  g_loss = WindowLoss::kDisplay;
  return 0;
}

int OnProtocolError(Display* display, XErrorEvent* event) {
  if ((event->error_code == BadWindow || event->error_code == BadDrawable) && event->resourceid == g_window) {
    WindowLoss none = WindowLoss::kNone;
    g_loss.compare_exchange_strong(none, WindowLoss::kWindow);
    return 0;
  }
  std::lock_guard lock(g_refusal_mutex);
  if (g_refusal.empty()) {
    char text[128] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    g_refusal = std::string(text) + ", request " + std::to_string(event->request_code);
  }
  return 0;
}

}  // namespace

void CatchXErrors() {
  XSetErrorHandler(OnProtocolError);
  XSetIOErrorHandler(OnIoError);
}

void WatchXWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!XWindowInfo(window, info)) return;
  XSetIOErrorExitHandler(info.info.x11.display, OnIoErrorExit, nullptr);
  g_window = info.info.x11.window;
}

WindowLoss LostWindow() { return g_loss; }

const char* LossMessage(WindowLoss loss) {
  return loss == WindowLoss::kDisplay ? "the connection to the display was lost: user break"
                                      : "another program destroyed the window: user break";
}

void ClosingWindow() { g_closing = true; }

std::string UntoldRefusal() {
  std::lock_guard lock(g_refusal_mutex);
  if (g_refusal_told || g_refusal.empty()) return "";
  g_refusal_told = true;
  return g_refusal;
}

}  // namespace emu
