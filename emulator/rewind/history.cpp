// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/rewind/history.h"

#include <algorithm>

#include "platform/pc_memory.h"

namespace emu {

// Keeps moments of a run so that an earlier frame can be reached by restoring one and running on.
// Start copies the base pages that later moments are stored against, so it must come before
// Extend, Pass and Restore. Extend adds moments at the wide interval and sheds old ones over the
// budget; Before picks the nearest moment and selects the stretch that Pass then fills. The byte
// counts must change together with the containers they measure.
void History::Start(const platform::Machine& machine) {
  Clear();
  base_ = CopyPages(machine.Graphics());
  for (const auto& page : *base_) base_bytes_ += page.capacity();
}

void History::Clear() {
  base_.reset();
  base_bytes_ = 0;
  first_ = 0;
  newest_ = 0;
  kept_.clear();
  bytes_ = 0;
  close_stretch_ = -1;
  close_.clear();
  close_bytes_ = 0;
  text_.reset();
}

RunMoment History::Take(const platform::Machine& machine, const KeyScriptWriter& replay, long long idle_polls) {
  // Successive moments share one copy of the text screen until the text changes.
  if (!text_ || *text_ != machine.Text()) text_ = std::make_shared<const platform::TextScreen>(machine.Text());
  return {MachineSnapshot(machine, platform::ProgramMemory(), *base_, text_), replay, idle_polls};
}

void History::Extend(long long frame, const platform::Machine& machine, const KeyScriptWriter& replay,
                     long long idle_polls) {
  newest_ = frame;
  if (frame % limits_.interval != 0) return;
  kept_.emplace_back(frame, Take(machine, replay, idle_polls));
  bytes_ += kept_.back().second.machine.Bytes();
  // The oldest go first, but the newest stays whatever it takes.
  while (bytes_ + close_bytes_ + base_bytes_ > limits_.budget && kept_.size() > 1) {
    bytes_ -= kept_.front().second.machine.Bytes();
    kept_.pop_front();
    // First() moves up with the oldest kept moment, and close moments before it go too, as they
    // lie below the range that can be reached.
    first_ = kept_.front().first;
    while (!close_.empty() && close_.begin()->first < first_) {
      close_bytes_ -= close_.begin()->second.machine.Bytes();
      close_.erase(close_.begin());
    }
  }
}

void History::Pass(long long frame, const platform::Machine& machine, const KeyScriptWriter& replay,
                   long long idle_polls) {
  // With the default limits, stretch 2 covers frames 2000 to 2999 and gets moments at 2016, 2048
  // and so on; multiples of 1000 are left to Extend.
  if (StretchOf(frame) != close_stretch_ || frame % limits_.close_interval != 0 || frame % limits_.interval == 0 ||
      close_.contains(frame))
    return;
  const auto [at, added] = close_.emplace(frame, Take(machine, replay, idle_polls));
  close_bytes_ += at->second.machine.Bytes();
}

void History::PollsFollowed(long long frame, bool any) {
  // Only a moment of the newest frame is changed, so showing older frames again leaves their flags
  // as they were.
  if (!kept_.empty() && kept_.back().first == frame && frame == newest_) kept_.back().second.poll_follows = any;
}

void History::DropAfter(long long frame) {
  // The minimum keeps a frame beyond the newest from moving newest_ up.
  newest_ = std::min(newest_, frame);
  while (!kept_.empty() && kept_.back().first > frame) {
    bytes_ -= kept_.back().second.machine.Bytes();
    kept_.pop_back();
  }
  for (auto at = close_.upper_bound(frame); at != close_.end();) {
    close_bytes_ -= at->second.machine.Bytes();
    at = close_.erase(at);
  }
}

std::pair<long long, const RunMoment*> History::Before(long long frame) {
  // A change of stretch discards the close moments, which ends pointers to them returned by
  // earlier calls.
  if (StretchOf(frame) != close_stretch_) {
    close_.clear();
    close_bytes_ = 0;
    close_stretch_ = StretchOf(frame);
  }
  std::pair<long long, const RunMoment*> best{-1, nullptr};
  // For frame 2500 the search stops at 3000 and steps back to 2000; a close moment at 2496 would
  // then win below, being nearer.
  const auto kept = std::upper_bound(kept_.begin(), kept_.end(), frame,
                                     [](long long f, const auto& moment) { return f < moment.first; });
  if (kept != kept_.begin()) best = {std::prev(kept)->first, &std::prev(kept)->second};
  const auto close = close_.upper_bound(frame);
  if (close != close_.begin() && std::prev(close)->first > best.first)
    best = {std::prev(close)->first, &std::prev(close)->second};
  return best;
}

void History::Restore(const RunMoment& moment, platform::Machine& machine) const {
  moment.machine.Restore(machine, platform::ProgramMemory(), *base_);
}

}  // namespace emu
