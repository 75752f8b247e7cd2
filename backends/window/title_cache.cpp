// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/window/title_cache.h"

#include "backends/window/title.h"

namespace emu {

// Holds the title that tells the latest status apart from the one given out, so that changes in
// quick succession merge into one title. Update settles which rate to tell, rebuilds the text when
// something it tells differs, and hands it out through TakeDue, which Due holds back.
bool TitleCache::Told::Same(const HostStatus& status) const {
  return status.paused == paused && status.recording == recording && status.fps == fps && status.notice == notice &&
         status.position == position;
}

void TitleCache::Told::Take(const HostStatus& status) {
  paused = status.paused;
  recording = status.recording;
  fps = status.fps;
  notice = status.notice;
  position = status.position;
}

std::optional<std::string> TitleCache::Update(const HostStatus& status, bool ended, bool unseen, HostTime now) {
  // A rate that comes or goes is told at once, one that moves once a period.
  int reached = unseen ? -1 : status.reached_fps;
  // From 60 to 58 after 400 ms, 60 is still told; from -1 to 60, the new rate is taken at once.
  if ((reached < 0) == (reached_ < 0) && now - reached_at_ < kRatePeriod)
    reached = reached_;
  else
    reached_at_ = now;
  if (wanted_.empty() || ended != ended_ || reached != reached_ || !told_.Same(status)) {
    WindowState state{status, ended};
    state.status.reached_fps = reached;
    wanted_ = WindowTitle(state);
    told_.Take(status);
    ended_ = ended;
    reached_ = reached;
  }
  return TakeDue(now);
}

std::optional<HostTime> TitleCache::Due() const {
  // A change undone before its title was due leaves both equal, and nothing is given.
  if (wanted_ == given_) return std::nullopt;
  // Before any title was given, the clock's epoch makes the first one due at once.
  return given_at_ ? *given_at_ + kSpacing : HostTime{};
}

std::optional<std::string> TitleCache::TakeDue(HostTime now) {
  const std::optional<HostTime> due = Due();
  if (!due || now < *due) return std::nullopt;
  given_ = wanted_;
  given_at_ = now;
  return given_;
}

}  // namespace emu
