/*
 * Builds the window's title; once the run has ended, a fixed text replaces the rate, recording and
 * pause.
 */
#include "platform/host/window/title.h"

namespace platform::host {

std::string WindowTitle(const WindowState& state) {
  if (state.ended) return "Nebulor - ended - any key closes";
  const HostStatus& status = state.status;
  std::string title = "Nebulor - ";
  // A rate of zero or less reads as unpaced.
  title += status.fps > 0 ? std::to_string(status.fps) + " fps" : "unpaced";
  if (status.recording) title += " - recording";
  if (status.paused) title += " - paused";
  return title + " - Ctrl+Break quits";
}

}  // namespace platform::host
