// The process's signals while the terminal is ours: a break (SIGINT,
// SIGTERM, SIGHUP) and a resize are noted for the backend's wait to pick up,
// and a crash puts the terminal back before the process dies.
#pragma once

#include <csignal>
#include <string>
#include <string_view>

namespace platform::host {

class TerminalSignals {
 public:
  TerminalSignals() = default;
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;
  ~TerminalSignals() { Uninstall(); }

  // Saves the terminal's modes and installs the handlers; gives false and
  // the reason when it cannot.
  bool Install(std::string& error);
  // What a crash writes to the terminal, before it restores the saved modes.
  void SetCrashReset(std::string_view reset);
  // Restores the terminal's modes as Install found them.
  void RestoreModes() const;
  // Puts the previous handlers back; harmless when not installed.
  void Uninstall();

  // A file that becomes readable when a signal arrives, for poll.
  int WakeFd() const;
  // Reads what woke the wait.
  void DrainWakes() const;
  // Whether a break or a resize came since last asked; each is told once.
  bool TakeBreak();
  bool TakeResize();
  // The terminal has gone: treated as a break.
  void HangUp();

 private:
  static constexpr int kSignals = 8;
  struct sigaction previous_[kSignals] = {};
  bool installed_ = false;
};

}  // namespace platform::host
