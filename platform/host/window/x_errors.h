// The X server's errors, kept from ending the process: Xlib's own handlers
// exit with code 1, past the program's exit path.
#pragma once

struct SDL_Window;

namespace platform::host {

// Installs the handlers when the window is on an X display; elsewhere does
// nothing. A request the server refuses (one for a window gone under load,
// say) is told once on standard error and the run goes on.
void CatchXErrors(SDL_Window* window);

// What the X server took away: nothing, the window (another client
// destroyed it), or the whole connection, after which no SDL call may touch
// the window again.
enum class WindowLoss { kNone, kWindow, kDisplay };
WindowLoss LostWindow();

}  // namespace platform::host
