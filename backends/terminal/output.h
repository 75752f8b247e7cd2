// SPDX-License-Identifier: GPL-3.0-or-later
// Output to a terminal that may take frames slower than they come. Nothing
// written here waits for the terminal: what it cannot take yet is kept and
// written as it makes room, and a frame is drawn only once the terminal has
// taken all of the last. Frames that come in between replace the one
// waiting, so a slow terminal shows fewer frames, never late ones, and the
// emulated PC never waits for it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace emu {

// Writes all of bytes to the file fd, waiting while it is full; false when
// it takes no more (the terminal has gone).
bool WriteAll(int fd, std::string_view bytes);
// To standard output: for what must arrive whole at the start and the end
// of a run.
bool WriteAll(std::string_view bytes);

// Where frames go: the terminal, or a test's stand-in.
class TerminalWriter {
 public:
  virtual ~TerminalWriter() = default;
  // Writes what the terminal takes of bytes now, without waiting; how many
  // bytes it took.
  virtual std::size_t Write(std::string_view bytes) = 0;
  // The terminal has read all that was written to it, as far as the
  // system can tell.
  virtual bool Drained() const = 0;
};

// The terminal on standard output, through an open file of its own that
// never blocks, so that standard input and error keep their modes.
class TtyWriter final : public TerminalWriter {
 public:
  TtyWriter();
  ~TtyWriter() override;
  TtyWriter(const TtyWriter&) = delete;
  TtyWriter& operator=(const TtyWriter&) = delete;

  std::size_t Write(std::string_view bytes) override;
  bool Drained() const override;
  // For poll: writable when the terminal has room.
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
};

class FrameOutput {
 public:
  explicit FrameOutput(TerminalWriter& writer) : writer_(writer) {}

  // A newer frame waits to be drawn.
  void FrameWaiting() { waiting_ = true; }
  bool IsFrameWaiting() const { return waiting_; }
  // Writes what the terminal takes of the bytes kept; then, when it has
  // taken every byte and a frame waits, has draw write that frame into the
  // buffer it is given (empty, its room kept from frame to frame) and
  // writes it. Never waits.
  void Flush(const std::function<void(std::string&)>& draw);
  // Bytes of the last frame the terminal has not taken yet.
  bool Behind() const { return sent_ < pending_.size(); }
  // Bytes that must reach the terminal but are no frame (a bell): they go
  // after what is kept.
  void Send(std::string_view bytes);
  // Gives up what the terminal has not taken; true when a frame was cut
  // short, so that the terminal may be in the middle of a control sequence.
  bool Abandon();

 private:
  TerminalWriter& writer_;
  std::string pending_;
  std::size_t sent_ = 0;
  bool waiting_ = false;
};

}  // namespace emu
