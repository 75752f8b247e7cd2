// SPDX-License-Identifier: GPL-3.0-or-later
// The frames of an animation that can be shown again. A moment is kept
// every so many frames; a frame between two is reached by putting back the
// one before it and letting the program's own loop run on, unseen. While a
// stretch is gone through again and again, as when playing backwards, it
// keeps moments closer together for that stretch alone.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "emulator/command_line/key_script.h"
#include "emulator/rewind/machine_snapshot.h"

namespace emu {

// A moment of the run: the PC, and what the emulator needs to write a key
// script that reaches it.
struct RunMoment {
  MachineSnapshot machine;
  KeyScriptWriter replay;
  long long idle_polls = 0;
  // The program polled before the next frame (it may draw its first frame
  // before its loop's poll).
  bool poll_follows = true;
};

struct HistoryLimits {
  long long interval = 1000;      // frames between two moments kept
  long long close_interval = 32;  // frames between two moments of the stretch gone through again
  std::size_t budget = 64 << 20;  // bytes of moments; the oldest go beyond it
};

class History {
 public:
  explicit History(HistoryLimits limits = {}) : limits_(limits) {}

  // A new animation, whose first frame, number 0, is on the machine now.
  // Precondition: the graphics device is open.
  void Start(const platform::Machine& machine);
  void Clear();
  bool Started() const { return base_.has_value(); }

  // The frames that can be reached. Precondition for both: Started().
  long long First() const { return first_; }
  long long Newest() const { return newest_; }

  // The program has shown the frame for the first time: the newest now,
  // kept when one is due.
  void Extend(long long frame, const platform::Machine& machine, const KeyScriptWriter& replay, long long idle_polls);
  // The program shows the frame again, on its way to the one asked for:
  // kept when it is in the stretch gone through again.
  void Pass(long long frame, const platform::Machine& machine, const KeyScriptWriter& replay, long long idle_polls);
  // Whether the program polled between the frame, shown for the first time,
  // and the next.
  void PollsFollowed(long long frame, bool any);
  // The frames after this one are gone; it is the newest.
  void DropAfter(long long frame);

  // The kept moment nearest at or before the frame, and its frame. The
  // stretch of the frame becomes the one gone through again.
  // Precondition: First() <= frame.
  std::pair<long long, const RunMoment*> Before(long long frame);
  void Restore(const RunMoment& moment, platform::Machine& machine) const;

  // The memory the moments take, the base pages with them.
  std::size_t Bytes() const { return bytes_ + close_bytes_ + base_bytes_; }

 private:
  RunMoment Take(const platform::Machine& machine, const KeyScriptWriter& replay, long long idle_polls);
  long long StretchOf(long long frame) const { return frame / limits_.interval; }

  HistoryLimits limits_;
  std::optional<FullPages> base_;
  std::size_t base_bytes_ = 0;
  long long first_ = 0;
  long long newest_ = 0;
  std::deque<std::pair<long long, RunMoment>> kept_;  // by frame, one every interval
  std::size_t bytes_ = 0;
  // The stretch gone through again, and its moments one every close_interval.
  long long close_stretch_ = -1;
  std::map<long long, RunMoment> close_;
  std::size_t close_bytes_ = 0;
  std::shared_ptr<const platform::TextScreen> text_;
};

}  // namespace emu
