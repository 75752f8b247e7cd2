// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/window/title_cache.h"

#include <utility>

#include "backends/window/title.h"

namespace emu {

bool TitleCache::Told::Same(const HostStatus& status) const {
  return status.paused == paused && status.recording == recording && status.fps == fps && status.notice == notice;
}

void TitleCache::Told::Take(const HostStatus& status) {
  paused = status.paused;
  recording = status.recording;
  fps = status.fps;
  notice = status.notice;
}

std::optional<std::string> TitleCache::Update(const HostStatus& status, bool ended, bool unseen) {
  const int reached = unseen ? -1 : status.reached_fps;
  std::optional<std::string> changed;
  if (title_.empty() || ended != ended_ || reached != reached_ || !told_.Same(status)) {
    WindowState state{status, ended};
    state.status.reached_fps = reached;
    if (std::string title = WindowTitle(state); title != title_) {
      title_ = std::move(title);
      changed = title_;
    }
    ended_ = ended;
    reached_ = reached;
  }
  told_.Take(status);
  return changed;
}

}  // namespace emu
