#include "platform/host/window/x_errors.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

namespace platform::host {

namespace {

// Set from inside Xlib, on whichever thread met the error.
constinit std::atomic<WindowLoss> g_loss{WindowLoss::kNone};
constinit std::atomic<unsigned long> g_window{0};
constinit std::atomic<bool> g_error_told{false};

int OnIoError(Display*) {
  g_loss = WindowLoss::kDisplay;
  return 0;
}

// Returning instead of exiting leaves the connection marked dead: every
// later Xlib call on it gives up at once, and the run ends by its exit path.
void OnIoErrorExit(Display*, void*) {}

int OnProtocolError(Display* display, XErrorEvent* event) {
  if ((event->error_code == BadWindow || event->error_code == BadDrawable) && event->resourceid == g_window) {
    WindowLoss none = WindowLoss::kNone;
    g_loss.compare_exchange_strong(none, WindowLoss::kWindow);
    return 0;
  }
  if (!g_error_told.exchange(true)) {
    char text[128] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::fprintf(stderr, "nebulor: the X server refused a request (%s, request %d); going on\n", text,
                 event->request_code);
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
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  g_window = info.info.x11.window;
  XSetIOErrorExitHandler(info.info.x11.display, OnIoErrorExit, nullptr);
}

WindowLoss LostWindow() { return g_loss; }

}  // namespace platform::host
