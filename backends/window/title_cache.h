// SPDX-License-Identifier: GPL-3.0-or-later
// The window's title, made again only when what it tells may have changed,
// and set at most twice a second: each title costs a round of messages with
// the display, and a window manager redraws its frame for each one.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "emulator/backend.h"

namespace emu {

class TitleCache {
 public:
  // The shortest time between two titles given.
  static constexpr std::chrono::milliseconds kSpacing{500};
  // How often the rate reached is looked at: a rate that changed every frame
  // could not be read.
  static constexpr std::chrono::seconds kRatePeriod{1};

  // The title for status at now, where it reads otherwise than the one given
  // last and kSpacing has passed since; else nullopt, and a new title waits
  // for Due. Unseen, frames are made up in bursts: the rate they reach tells
  // nothing, and the title names the rate set.
  std::optional<std::string> Update(const HostStatus& status, bool ended, bool unseen, HostTime now);
  // When the title that waits may be given; nullopt when none waits.
  std::optional<HostTime> Due() const;
  // The title that waits, once it is due.
  std::optional<std::string> TakeDue(HostTime now);

 private:
  // What the title tells of the status, but the rate reached, which is
  // looked at apart.
  struct Told {
    bool paused = false;
    bool recording = false;
    int fps = HostStatus{}.fps;
    std::string notice;
    std::string position;

    bool Same(const HostStatus& status) const;
    void Take(const HostStatus& status);
  };

  // The title that tells the latest status, and the one given last.
  std::string wanted_;
  std::string given_;
  std::optional<HostTime> given_at_;
  // The status, ended and the rate reached as wanted_ was made, and when
  // that rate was looked at.
  Told told_;
  bool ended_ = false;
  int reached_ = -1;
  HostTime reached_at_{};
};

}  // namespace emu
