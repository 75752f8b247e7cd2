// The X server's errors, kept from ending the process: Xlib's own handlers
// exit with code 1, past the program's exit path.
#pragma once

struct SDL_Window;

namespace platform::host {

// Installs the handlers when the window is on an X display; elsewhere does
// nothing. A request the server refuses (a window gone under load, say) is
// told once on standard error and the run goes on.
void CatchXErrors(SDL_Window* window);

// The connection to the X server has gone: nothing more can be shown or
// read, and no SDL call may touch the window again.
bool DisplayLost();

}  // namespace platform::host
