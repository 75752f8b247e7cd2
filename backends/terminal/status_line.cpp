// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/terminal/status_line.h"

#include <algorithm>

namespace emu {

namespace {

std::string RateText(const HostStatus& status) {
  return status.fps == 0 ? "unpaced" : std::to_string(status.fps) + " fps";
}

std::string PauseText(const HostStatus& status) { return status.paused ? "paused" : "running"; }

bool Paused(const HostStatus& status) { return status.paused; }

std::string PositionText(const HostStatus& status) { return status.position; }

// The frame shown stays named while it is one gone back to or paused at.
bool Positioned(const HostStatus& status) { return !status.position.empty(); }

// A part with this never lasts, so its text shows only as news, for kShownFor after a change.
bool Never(const HostStatus&) { return false; }

// A state may have nothing to say (a field that is empty while it does
// not apply).
void Append(std::string& line, std::string_view text) {
  if (text.empty()) return;
  if (!line.empty()) line += " - ";
  line += text;
}

}  // namespace

const std::vector<StatusPart>& StatusParts() {
  static const std::vector<StatusPart> parts{
      {RateText, Never},
      {PauseText, Paused},
      {PositionText, Positioned},
  };
  return parts;
}

// Sized from the member parts_, which is declared before states_ and so is already filled;
// states_[i] belongs to parts_[i] throughout.
StatusLine::StatusLine(const std::vector<StatusPart>& parts) : parts_(parts), states_(parts_.size()) {}

void StatusLine::Update(const HostStatus& status, HostTime now) {
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    PartState& state = states_[i];
    std::string text = parts_[i].text(status);
    // Compares with the text of the previous status, so it must run before that text is replaced.
    // A change to empty text also sets the time, but Append then adds nothing.
    if (started_ && text != state.text) state.news_until = now + kShownFor;
    state.text = std::move(text);
    state.lasts = parts_[i].lasts(status);
  }
  started_ = true;
  // A notice repeated in successive statuses is told once; an empty one in between lets the same
  // words be told again.
  if (status.notice != notice_) {
    notice_ = status.notice;
    if (!notice_.empty()) Tell(notice_, now);
  }
}

void StatusLine::Tell(std::string_view message, HostTime now) {
  if (message.empty()) return;
  // A notice is also written as a message: told once, from the later.
  std::erase_if(messages_, [message](const Said& said) { return said.text == message; });
  messages_.push_back({std::string(message), now + kShownFor});
  // One entry is added per call, so dropping one, the oldest, is enough to keep the limit.
  if (messages_.size() > kMostMessages) messages_.pop_front();
}

std::string StatusLine::Text(HostTime now) const {
  std::string line;
  for (const PartState& state : states_)
    if (state.lasts || (state.news_until && now < *state.news_until)) Append(line, state.text);
  // Expired messages stay in the deque and are only skipped here.
  for (const Said& said : messages_)
    if (now < said.until) Append(line, said.text);
  return line;
}

std::optional<HostTime> StatusLine::NextChange(HostTime now) const {
  std::optional<HostTime> next;
  const auto consider = [&](HostTime moment) {
    // Strictly later, to match Text, where news is already gone at its end time: with ends at 12 s
    // and 14 s, now at 12 s gives 14 s.
    if (moment > now && (!next || moment < *next)) next = moment;
  };
  for (const PartState& state : states_)
    if (state.news_until) consider(*state.news_until);
  for (const Said& said : messages_) consider(said.until);
  return next;
}

}  // namespace emu
