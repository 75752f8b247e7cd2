// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/terminal/picture_query.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "backends/terminal/output.h"

namespace emu {

namespace {

// The kitty query: a 1x1 picture, to be checked and not kept (a=q), with id
// 31 so that its answer can be told apart.
constexpr std::string_view kKittyQuery = "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\";
constexpr std::string_view kDeviceAttributesQuery = "\033[c";

constexpr std::string_view kKittyReplyStart = "\033_G";
constexpr std::string_view kStringEnd = "\033\\";
constexpr std::string_view kAttributesReplyStart = "\033[?";

// Whether the attributes, "62;4;22", name sixel graphics: the first is the
// terminal's class, the rest its features.
bool NamesSixel(std::string_view attributes) {
  // Starting at the first semicolon skips the class. Features are compared whole, so "14" or "42"
  // doesn't count as 4.
  for (std::size_t at = attributes.find(';'); at != std::string_view::npos; at = attributes.find(';', at + 1)) {
    // For the last feature the inner find gives npos, and the oversized count that results is cut
    // by substr to the end of the text.
    const std::string_view feature = attributes.substr(at + 1, attributes.find(';', at + 1) - at - 1);
    if (feature == "4") return true;
  }
  return false;
}

}  // namespace

// A kitty answer alone isn't enough: until the device attributes have come the result stays kAuto.
// When both kinds are offered, kitty wins over sixel.
TerminalPictures PictureReplies::Kind() const {
  if (!answered) return TerminalPictures::kAuto;
  if (kitty) return TerminalPictures::kKitty;
  return sixel ? TerminalPictures::kSixel : TerminalPictures::kBraille;
}

// Takes bytes off the front, each either as part of a whole answer or as typed input. It keeps
// nothing between calls, so a caller still reading passes everything received so far each time.
PictureReplies ReadPictureReplies(std::string_view bytes) {
  PictureReplies replies;
  while (!bytes.empty()) {
    if (!replies.answered && bytes.starts_with(kKittyReplyStart)) {
      const std::size_t end = bytes.find(kStringEnd);
      // The unfinished reply lands in typed below; a later call with more bytes reads it as an
      // answer instead.
      if (end == std::string_view::npos) break;  // not all here yet
      // "i=31;OK", or "i=31;ENOENT:..." from a terminal that cannot.
      const std::string_view reply = bytes.substr(kKittyReplyStart.size(), end - kKittyReplyStart.size());
      replies.kitty = replies.kitty || (reply.starts_with("i=31;") && reply.ends_with(";OK"));
      bytes.remove_prefix(end + kStringEnd.size());
      continue;
    }
    if (!replies.answered && bytes.starts_with(kAttributesReplyStart)) {
      // For "\033[?62;4;22c" end is at the 'c'. Another final byte means a different sequence,
      // which falls through and goes to typed byte by byte.
      const std::size_t end = bytes.find_first_not_of("0123456789;", kAttributesReplyStart.size());
      if (end == std::string_view::npos) break;
      if (bytes[end] == 'c') {
        replies.answered = true;
        replies.sixel = NamesSixel(bytes.substr(kAttributesReplyStart.size(), end - kAttributesReplyStart.size()));
        bytes.remove_prefix(end + 1);
        continue;
      }
    }
    // Once answered is set both branches above are skipped, so everything after the attributes
    // counts as typed.
    replies.typed += bytes.front();
    bytes.remove_prefix(1);
  }
  replies.typed += bytes;
  return replies;
}

std::string PictureQueries(bool ask_kitty) {
  return std::string(ask_kitty ? kKittyQuery : "") + std::string(kDeviceAttributesQuery);
}

bool MayAskKitty(const char* term, bool in_multiplexer) {
  if (in_multiplexer) return false;
  if (term == nullptr) return true;
  // Matched as prefixes, so that variants such as "screen-256color" are refused too.
  for (const std::string_view refusing : {"screen", "tmux", "linux"})
    if (std::string_view(term).starts_with(refusing)) return false;
  return true;
}

PictureReplies AskTerminalPictures(int in, int out, bool ask_kitty, std::chrono::milliseconds wait) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + wait;
  std::string read_so_far;
  // Nothing has been read here, so the replies come back unanswered and Kind() gives kAuto.
  if (!WriteAll(out, PictureQueries(ask_kitty))) return ReadPictureReplies(read_so_far);
  for (;;) {
    // Worked out anew on each pass, so interrupted or partial reads don't extend the deadline.
    // Rounding up keeps a last fraction of a millisecond from counting as no time left.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd ready{in, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0 || (ready.revents & POLLIN) == 0) break;
    char buffer[256];
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    read_so_far.append(buffer, static_cast<std::size_t>(n));
    // An answer may be split between reads, so the whole buffer is parsed again, not just the new
    // bytes.
    if (ReadPictureReplies(read_so_far).answered) break;
  }
  return ReadPictureReplies(read_so_far);
}

}  // namespace emu
