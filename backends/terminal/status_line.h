// SPDX-License-Identifier: GPL-3.0-or-later
// What the terminal tells the user of the emulator itself, on a line of its
// own: what an emulator key did (the rate set, a pause) and what the
// emulator says while the run goes on (where a picture went, a paste cut
// short), each for a few seconds after it happened. The window has its
// title for this; a terminal has only its cells.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/backend.h"

namespace emu {

// One state of the emulator that the line tells of: its text is news when
// it changes, and stays on the line while it lasts (a paused machine); an
// empty text says nothing. A new state to tell is one more row of
// the table of StatusParts.
struct StatusPart {
  std::string (*text)(const HostStatus& status);
  bool (*lasts)(const HostStatus& status);
};

// The states the line tells of, in the order it names them: the rate set,
// a pause and the frame shown while rewound or paused.
const std::vector<StatusPart>& StatusParts();

class StatusLine {
 public:
  // How long news stays on the line.
  static constexpr std::chrono::seconds kShownFor{4};
  // Messages on the line at once, the latest ones.
  static constexpr std::size_t kMostMessages = 3;

  explicit StatusLine(const std::vector<StatusPart>& parts = StatusParts());

  // The status a frame comes with: what changed since the last is news.
  // The first status is what the run starts with, and no news.
  void Update(const HostStatus& status, HostTime now);
  // A message the emulator gives, as said without the program's name. The
  // same message again is news again.
  void Tell(std::string_view message, HostTime now);
  // What the line says at now; empty when it has nothing to tell.
  std::string Text(HostTime now) const;
  // When Text changes next by itself, as news grows old.
  std::optional<HostTime> NextChange(HostTime now) const;

 private:
  struct PartState {
    std::string text;
    std::optional<HostTime> news_until;
    bool lasts = false;
  };
  struct Said {
    std::string text;
    HostTime until;
  };

  std::vector<StatusPart> parts_;
  std::vector<PartState> states_;
  bool started_ = false;
  std::string notice_;  // the emulator's notice in the last status
  std::deque<Said> messages_;
};

}  // namespace emu
