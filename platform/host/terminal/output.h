// Output to a terminal that may take frames slower than they come. A frame
// goes out only when the terminal has taken the last one: the output must
// have room, and the terminal must have had as long again as writing the
// last frame kept us waiting. Frames that arrive in between replace the one
// waiting, so a slow terminal shows fewer frames, never late ones.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

namespace platform::host {

// Writes all of bytes to standard output, waiting while it is full; false
// when the terminal has gone.
bool WriteAll(std::string_view bytes);

class FrameOutput {
 public:
  using Clock = std::chrono::steady_clock;

  // How long the terminal still needs after the last frame; zero or less
  // when it may have another.
  Clock::duration PauseLeft() const { return write_took_ - (Clock::now() - write_done_); }
  // The pause is over and the output has room now.
  bool Ready() const;
  // Writes a frame, timing how long the terminal kept us waiting.
  void Write(std::string_view bytes);
  // Times a frame written by other means (ncurses' refresh).
  void Timed(const std::function<void()>& write);

 private:
  Clock::time_point write_done_{};
  Clock::duration write_took_{};
};

}  // namespace platform::host
