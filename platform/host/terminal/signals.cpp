/*
 * Turns signals into flags that ordinary code can poll. The handlers set a flag and write a byte
 * to a pipe, so a wait on WakeFd ends; the waiting code then drains the pipe and takes the flags.
 * Handlers receive no object, so what they need lives in globals shared by the whole process.
 * Install must come before RestoreModes or a wait on WakeFd.
 */
#include "platform/host/terminal/signals.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::host {

namespace {

// Shared with the handlers, so plain and async-signal-safe.
volatile std::sig_atomic_t g_break_signal = 0;
volatile std::sig_atomic_t g_resized = 0;
int g_wake_pipe[2] = {-1, -1};
char g_reset[512];
std::size_t g_reset_length = 0;
termios g_saved_termios{};

// Keeps errno as the interrupted code left it. The pipe does not block, so a full one drops the
// byte, which is harmless: it is readable already.
void Wake() {
  const int saved_errno = errno;
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = write(g_wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

void OnBreakSignal(int) {
  g_break_signal = 1;
  Wake();
}

void OnResize(int) {
  g_resized = 1;
  Wake();
}

void OnCrash(int signal_number) {
  [[maybe_unused]] const ssize_t n = write(STDOUT_FILENO, g_reset, g_reset_length);
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
  raise(signal_number);  // SA_RESETHAND: the default action now ends the process
}

constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

}  // namespace

bool TerminalSignals::Install(std::string& error) {
  static_assert(std::size(kHandledSignals) == kSignals);
  // Modes and pipe come before the handlers, which use both as soon as a signal arrives.
  if (tcgetattr(STDIN_FILENO, &g_saved_termios) != 0 || pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot set up the terminal: ") + std::strerror(errno);
    return false;
  }
  for (int i = 0; i < kSignals; ++i) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    const int signal_number = kHandledSignals[i];
    if (std::ranges::find(kCrashSignals, signal_number) != std::end(kCrashSignals)) {
      action.sa_handler = OnCrash;
      // SA_NODEFER leaves the signal unblocked inside OnCrash, so its raise takes effect at once.
      action.sa_flags = SA_RESETHAND | SA_NODEFER;
    } else {
      action.sa_handler = signal_number == SIGWINCH ? OnResize : OnBreakSignal;
    }
    sigaction(signal_number, &action, &previous_[i]);
  }
  installed_ = true;
  return true;
}

void TerminalSignals::SetCrashReset(std::string_view reset) {
  // A longer sequence is cut at 512 bytes.
  g_reset_length = std::min(reset.size(), sizeof g_reset);
  std::memcpy(g_reset, reset.data(), g_reset_length);
}

// TCSADRAIN lets output already written reach the terminal before the modes change.
void TerminalSignals::RestoreModes() const { tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved_termios); }

void TerminalSignals::Uninstall() {
  if (installed_) {
    // Handlers go before the pipe closes, so none writes to a closed descriptor.
    for (int i = 0; i < kSignals; ++i) sigaction(kHandledSignals[i], &previous_[i], nullptr);
    installed_ = false;
  }
  for (int& fd : g_wake_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int TerminalSignals::WakeFd() const { return g_wake_pipe[0]; }

void TerminalSignals::DrainWakes() const {
  char drain[64];
  while (read(g_wake_pipe[0], drain, sizeof drain) > 0) {
  }
}

bool TerminalSignals::TakeBreak() {
  if (!g_break_signal) return false;
  // Several signals before one call count as a single break.
  g_break_signal = 0;
  return true;
}

bool TerminalSignals::TakeResize() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

void TerminalSignals::HangUp() { g_break_signal = 1; }

}  // namespace platform::host
