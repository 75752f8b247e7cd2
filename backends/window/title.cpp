// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/window/title.h"

#include <algorithm>
#include <cstdlib>

namespace emu {

std::string WindowTitle(const WindowState& state) {
  if (state.ended) return "Nebulor - ended - any key closes";
  const HostStatus& status = state.status;
  std::string title = "Nebulor - ";
  // The rate reached is named beside the one set when they differ by more
  // than the jitter of a second's count.
  const bool differs = status.reached_fps >= 0 &&
                       (status.fps == 0 || std::abs(status.reached_fps - status.fps) > std::max(1, status.fps / 50));
  const std::string running = "running " + std::to_string(status.reached_fps) + " fps";
  if (status.fps == 0)
    title += differs ? "unpaced, " + running : "unpaced";
  else
    title += differs ? "set " + std::to_string(status.fps) + ", " + running : std::to_string(status.fps) + " fps";
  if (status.recording) title += " - recording";
  if (status.paused) title += " - paused";
  if (!status.position.empty()) title += " - " + status.position;
  if (!status.notice.empty()) title += " - " + status.notice;
  return title + " - Ctrl+Break quits";
}

}  // namespace emu
