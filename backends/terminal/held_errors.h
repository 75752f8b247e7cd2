// SPDX-License-Identifier: GPL-3.0-or-later
// What the program writes on standard error while the terminal shows its
// screen. Written to the terminal, it would land amid the picture and go
// with the alternate screen; so while standard error is that terminal, it
// is held and written out once the terminal is restored, or before the line
// that tells of a crash.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace emu {

class HeldErrors {
 public:
  HeldErrors() = default;
  HeldErrors(const HeldErrors&) = delete;
  HeldErrors& operator=(const HeldErrors&) = delete;
  ~HeldErrors() { Release(); }

  // Holds standard error when it is a terminal; otherwise, or when it
  // cannot, leaves it as it is.
  void Hold();
  // For poll: readable when something was written; -1 when nothing is held.
  int Fd() const { return read_fd_; }
  // Takes what was written so far, so that the writer never waits; each
  // line finished in it goes to line_written too, without its newline, so
  // that the user may be shown it while the screen is up.
  void Drain(const std::function<void(std::string_view line)>& line_written = {});
  // What was taken so far, from its start, for a crash to write out with
  // what still waits in Fd; -1 when nothing is held.
  int KeptFd() const { return kept_fd_; }
  // Puts standard error back and writes out what was held.
  void Release();
  // Standard error as it was, for what must reach the user at once.
  int ErrorFd() const { return saved_fd_; }

 private:
  static constexpr std::size_t kLongestLine = 4096;
  void SplitLines(std::string_view text, const std::function<void(std::string_view line)>& line_written);

  int read_fd_ = -1;
  int saved_fd_ = 2;
  // A file in memory rather than a string, which a crash could catch as it
  // grows.
  int kept_fd_ = -1;
  std::string line_;  // a line being written
};

}  // namespace emu
