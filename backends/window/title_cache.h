// SPDX-License-Identifier: GPL-3.0-or-later
// The window's title, made again only when what it tells may have changed:
// setting it costs a round of messages with the display.
#pragma once

#include <optional>
#include <string>

#include "emulator/backend.h"

namespace emu {

class TitleCache {
 public:
  // The title for status, where it differs from the one given before;
  // nullopt when that still holds. Unseen, frames are made up in bursts:
  // the rate they reach tells nothing, and the title names the rate set.
  std::optional<std::string> Update(const HostStatus& status, bool ended, bool unseen);

 private:
  // What the title tells of the status, but the rate reached, which moves
  // by a frame or two a second without changing it and is looked at apart.
  struct Told {
    bool paused = false;
    bool recording = false;
    int fps = HostStatus{}.fps;
    std::string notice;

    bool Same(const HostStatus& status) const;
    void Take(const HostStatus& status);
  };

  std::string title_;
  // The last status, and ended and the rate reached as the title was made.
  Told told_;
  bool ended_ = false;
  int reached_ = -1;
};

}  // namespace emu
