// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/signals.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "emulator/message.h"

namespace emu {

namespace {

// Turns signals into flags to be asked for, and crash signals into a last message. The constructor
// makes the wake pipe and installs a handler for each row of kTable; the ending and resize
// handlers set a flag and write a byte to the pipe. After a wait on WakeFd, call DrainWakes first
// and then TakeBreak and TakeResize: the other order could swallow the byte of a signal whose flag
// is still unread. OnCrash works from the globals that the setters fill, since a handler gets no
// object.
enum class Kind { kEnding, kCrash, kResize };

struct SignalEntry {
  int number;
  const char* name;
  Kind kind;
};

// Every signal whose default action ends the process, and the resize.
constexpr SignalEntry kTable[] = {
    {SIGINT, "SIGINT", Kind::kEnding},   {SIGTERM, "SIGTERM", Kind::kEnding},   {SIGHUP, "SIGHUP", Kind::kEnding},
    {SIGQUIT, "SIGQUIT", Kind::kEnding}, {SIGUSR1, "SIGUSR1", Kind::kEnding},   {SIGUSR2, "SIGUSR2", Kind::kEnding},
    {SIGALRM, "SIGALRM", Kind::kEnding}, {SIGPIPE, "SIGPIPE", Kind::kEnding},   {SIGVTALRM, "SIGVTALRM", Kind::kEnding},
    {SIGPROF, "SIGPROF", Kind::kEnding}, {SIGXCPU, "SIGXCPU", Kind::kEnding},   {SIGXFSZ, "SIGXFSZ", Kind::kEnding},
    {SIGSEGV, "SIGSEGV", Kind::kCrash},  {SIGBUS, "SIGBUS", Kind::kCrash},      {SIGILL, "SIGILL", Kind::kCrash},
    {SIGFPE, "SIGFPE", Kind::kCrash},    {SIGABRT, "SIGABRT", Kind::kCrash},    {SIGTRAP, "SIGTRAP", Kind::kCrash},
    {SIGSYS, "SIGSYS", Kind::kCrash},    {SIGWINCH, "SIGWINCH", Kind::kResize},
};
constexpr std::size_t kSignals = std::size(kTable);

// Shared with the handlers, so plain and async-signal-safe.
volatile std::sig_atomic_t g_break_signal = 0;
volatile std::sig_atomic_t g_resized = 0;
// Read end, then write end; -1 while there is no pipe.
int g_wake_pipe[2] = {-1, -1};
// A fixed array, so that the crash handler allocates nothing.
char g_reset[512];
std::size_t g_reset_length = 0;
termios g_saved_termios{};
volatile std::sig_atomic_t g_termios_saved = 0;
volatile std::sig_atomic_t g_error_fd = STDERR_FILENO;
volatile std::sig_atomic_t g_held_kept_fd = -1;
volatile std::sig_atomic_t g_held_pending_fd = -1;

// Goes on after a partial write or an interruption and gives up quietly on any other error, as a
// crash has nowhere to report it.
void WriteFd(int fd, const char* text, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    length -= static_cast<std::size_t>(n);
  }
}

// Copies what from holds, from where it stands, to g_error_fd.
void CopyToErrors(int from) {
  char buffer[512];
  for (;;) {
    const ssize_t n = read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    WriteFd(g_error_fd, buffer, static_cast<std::size_t>(n));
  }
}

// The pipe does not block: when it is full the write fails, but the bytes already there wake the
// reader. errno is kept because the handler may run between a failed call and the check of its
// errno.
void Wake() {
  const int saved_errno = errno;
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = write(g_wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

void OnEnding(int) {
  g_break_signal = 1;
  Wake();
}

void OnResize(int) {
  g_resized = 1;
  Wake();
}

void OnCrash(int signal_number) {
  WriteFd(STDOUT_FILENO, g_reset, g_reset_length);
  if (g_termios_saved) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
  // What was said before the crash comes before the line that tells of it.
  if (g_held_kept_fd >= 0 && lseek(g_held_kept_fd, 0, SEEK_SET) == 0) CopyToErrors(g_held_kept_fd);
  if (g_held_pending_fd >= 0) CopyToErrors(g_held_pending_fd);
  const char* name = "a signal";
  for (const SignalEntry& entry : kTable)
    if (entry.number == signal_number) name = entry.name;
  constexpr char kCrashed[] = "the program crashed (";
  WriteFd(g_error_fd, kMessagePrefix, sizeof kMessagePrefix - 1);
  WriteFd(g_error_fd, kCrashed, sizeof kCrashed - 1);
  WriteFd(g_error_fd, name, std::strlen(name));
  WriteFd(g_error_fd, ")\n", 2);
  raise(signal_number);  // SA_RESETHAND: the default action now ends the process
}

// WebAssembly has no stack to switch to, nor crash signals to need one.
bool SwitchSignalStack(const stack_t* stack, stack_t* previous) {
#ifdef __EMSCRIPTEN__
  (void)stack;
  (void)previous;
  return false;
#else
  return sigaltstack(stack, previous) == 0;
#endif
}

}  // namespace

// previous[i] belongs to kTable[i]. crash_stack has to live as long as it is set as the signal
// stack.
struct HostSignals::Saved {
  struct sigaction previous[kSignals] = {};
  std::vector<char> crash_stack;
  stack_t previous_stack{};
  bool stack_set = false;
};

HostSignals::HostSignals() : saved_(std::make_unique<Saved>()) {
  // Made before the handlers are installed, so that none runs without the pipe; on failure both
  // ends are -1 and the flags alone still work.
  if (pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_wake_pipe[0] = g_wake_pipe[1] = -1;
  // Room for the crash handler however deep the overflow that called it.
  saved_->crash_stack.resize(std::max<std::size_t>(SIGSTKSZ, 64 * 1024));
  stack_t stack{};
  stack.ss_sp = saved_->crash_stack.data();
  stack.ss_size = saved_->crash_stack.size();
  saved_->stack_set = SwitchSignalStack(&stack, &saved_->previous_stack);
  for (std::size_t i = 0; i < kSignals; ++i) {
    // Zero flags leave out SA_RESTART, so a signal interrupts a blocked write with EINTR, which
    // WriteStandardOutput relies on.
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    switch (kTable[i].kind) {
      case Kind::kEnding: action.sa_handler = OnEnding; break;
      case Kind::kResize: action.sa_handler = OnResize; break;
      case Kind::kCrash:
        action.sa_handler = OnCrash;
        // SA_NODEFER leaves the signal unblocked, so the raise in OnCrash takes effect at once.
        action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
        break;
    }
    sigaction(kTable[i].number, &action, &saved_->previous[i]);
  }
}

HostSignals::~HostSignals() {
  for (std::size_t i = 0; i < kSignals; ++i) {
    // The run is over: an ending signal now has nothing left to break, and
    // its default action would only kill a process that is ending as the
    // run did.
    struct sigaction& previous = saved_->previous[i];
    if (kTable[i].kind == Kind::kEnding && previous.sa_handler == SIG_DFL) previous.sa_handler = SIG_IGN;
    // The handlers go before the pipe and the stack they use.
    sigaction(kTable[i].number, &previous, nullptr);
  }
  if (saved_->stack_set) SwitchSignalStack(&saved_->previous_stack, nullptr);
  for (int& fd : g_wake_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  g_termios_saved = 0;
  g_error_fd = STDERR_FILENO;
  g_held_kept_fd = -1;
  g_held_pending_fd = -1;
  g_reset_length = 0;
  g_break_signal = 0;
  g_resized = 0;
}

bool HostSignals::SaveTerminalModes() {
  if (tcgetattr(STDIN_FILENO, &g_saved_termios) != 0) return false;
  // Set only after the modes are read, so that a crash does not restore unfilled ones.
  g_termios_saved = 1;
  return true;
}

void HostSignals::SetCrashReset(std::string_view reset) {
  // Anything past 512 bytes is cut off.
  g_reset_length = std::min(reset.size(), sizeof g_reset);
  std::copy_n(reset.data(), g_reset_length, g_reset);
}

void HostSignals::SetCrashErrorFd(int fd) { g_error_fd = fd; }

void HostSignals::SetCrashHeldErrors(int kept, int pending) {
  g_held_kept_fd = kept;
  g_held_pending_fd = pending;
}

void HostSignals::RestoreTerminalModes() const {
  // TCSADRAIN lets output already written go out first; the crash handler uses TCSANOW and does
  // not wait.
  if (g_termios_saved) tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved_termios);
}

int HostSignals::WakeFd() const { return g_wake_pipe[0]; }

void HostSignals::DrainWakes() const {
  char drain[64];
  while (g_wake_pipe[0] >= 0 && read(g_wake_pipe[0], drain, sizeof drain) > 0) {
  }
}

// Only looks; TakeBreak is what clears the flag.
bool EndingSignalWaiting() { return g_break_signal != 0; }

bool HostSignals::TakeBreak() {
  if (!g_break_signal) return false;
  g_break_signal = 0;
  return true;
}

bool HostSignals::TakeResize() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

// No byte goes to the pipe, so this does not wake a poll on WakeFd.
void HostSignals::HangUp() { g_break_signal = 1; }

}  // namespace emu
