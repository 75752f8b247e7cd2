// SPDX-License-Identifier: GPL-3.0-or-later
// The process's signals while a host runs, by one table for every host.
// The ending signals (a break from the keyboard, a hang-up, kill, a timer or
// a limit running out) are noted for the backend's wait to pick up, which
// ends the run as a user break through the program's exit path. The crash
// signals put the terminal back, write out what standard error held, say in
// one line that the program crashed and die of the same signal; they run on
// a stack of their own, so that a stack overflow still gets that far. A
// resize is noted too.
#pragma once

#include <csignal>
#include <memory>
#include <string_view>

namespace emu {

class HostSignals {
 public:
  // Installs the handlers; only one set at a time is installed. At the end
  // it puts back what it found, but an ending signal whose action was the
  // default is ignored from then on: the run is over.
  HostSignals();
  HostSignals(const HostSignals&) = delete;
  HostSignals& operator=(const HostSignals&) = delete;
  ~HostSignals();

  // Saves standard input's terminal modes, for a crash and
  // RestoreTerminalModes to put back; false when it is no terminal.
  bool SaveTerminalModes();
  // What a crash writes to standard output before it restores the modes.
  void SetCrashReset(std::string_view reset);
  // Where a crash says so: standard error unless a backend holds it.
  void SetCrashErrorFd(int fd);
  // What standard error was held, for a crash to write out before its own
  // line: what was taken of it (kept, read from its start), then what still
  // waits in pending; -1 for none.
  void SetCrashHeldErrors(int kept, int pending);
  // Restores the terminal's modes as SaveTerminalModes found them.
  void RestoreTerminalModes() const;

  // A file that becomes readable when a signal arrives, for poll.
  int WakeFd() const;
  // Reads what woke the wait.
  void DrainWakes() const;
  // Whether an ending signal or a resize came since last asked; each is
  // told once.
  bool TakeBreak();
  bool TakeResize();
  // The terminal has gone: treated as an ending signal.
  void HangUp();

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

// Whether an ending signal came that no host has taken yet; a write it
// interrupts is broken off, as the signal asks.
bool EndingSignalWaiting();

}  // namespace emu
