// SPDX-License-Identifier: GPL-3.0-or-later
// A backend on a clock of its own: time moves only when the emulator waits,
// and what the user does happens at set moments of that clock. Tests of
// pacing and of the user's commands run in emulated time alone.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "emulator/backend.h"

namespace test_support {

using emu::HostTime;
using std::chrono::milliseconds;

class FakeBackend final : public emu::Backend {
 public:
  explicit FakeBackend(bool watched) : watched_(watched) {}

  struct Frame {
    HostTime at;
    bool graphics = false;
    emu::HostStatus status;
  };

  // What the user does at a moment after the start; moments in order.
  void At(milliseconds at, std::function<void(emu::InputSink&)> act) {
    events_.push_back({HostTime(at), std::move(act)});
  }
  void CommandAt(milliseconds at, emu::HostCommand command) {
    At(at, [command](emu::InputSink& sink) { sink.Command(command); });
  }
  void BreakAt(milliseconds at) {
    At(at, [](emu::InputSink& sink) { sink.UserBreak(); });
  }

  // Frames shown at or after from and before to.
  int FramesBetween(milliseconds from, milliseconds to) const {
    return static_cast<int>(std::count_if(frames.begin(), frames.end(), [&](const Frame& frame) {
      return frame.at >= HostTime(from) && frame.at < HostTime(to);
    }));
  }

  void Present(const platform::ShownScreen& screen, const emu::HostStatus& status) override {
    ++presents;
    if (!keep_frames) return;
    frames.push_back({now_, screen.graphics, status});
    log += screen.graphics ? 'G' : 'T';
  }
  HostTime Now() const override { return now_; }
  void WaitInput(emu::InputSink& sink, std::optional<HostTime> until) override {
    if (!events_.empty() && (!until || events_.front().at <= *until)) {
      now_ = std::max(now_, events_.front().at);
      const auto act = std::move(events_.front().act);
      events_.pop_front();
      act(sink);
      return;
    }
    if (until) {
      now_ = std::max(now_, *until);
      return;
    }
    sink.UserBreak();  // no one is left to type: as if the window were closed
  }
  bool Watched() const override { return watched_; }
  void Bell() override { log += 'B'; }
  void Finish(const platform::TextScreen&, const emu::HostStatus& status) override { final_status = status; }

  // Off, frames are only counted, so that the backend allocates nothing of
  // its own while a test counts what the emulator allocates.
  bool keep_frames = true;
  int presents = 0;
  std::vector<Frame> frames;
  std::string log;                              // G or T for every frame shown, B for a bell; tests add their own marks
  std::optional<emu::HostStatus> final_status;  // set when the run is over

 private:
  struct Event {
    HostTime at;
    std::function<void(emu::InputSink&)> act;
  };
  bool watched_;
  HostTime now_{};
  std::deque<Event> events_;
};

}  // namespace test_support
