// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "emulator/signals.h"
#include "tests/support/stack_overflow.h"

using emu::HostSignals;

namespace {

// Every signal whose default action ends the process, by what the host must
// make of it: the end of the run as a user break, or a crash.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};

bool Woken(const HostSignals& signals) {
  pollfd wake{signals.WakeFd(), POLLIN, 0};
  return poll(&wake, 1, 0) == 1;
}

std::string SignalName(int number) { return std::string("SIG") + sigabbrev_np(number); }

}  // namespace

TEST(HostSignals, EveryEndingSignalIsABreakToldOnceAndWakesTheWait) {
  HostSignals signals;
  for (const int number : kEndingSignals) {
    SCOPED_TRACE(SignalName(number));
    EXPECT_FALSE(Woken(signals));
    raise(number);
    EXPECT_TRUE(Woken(signals));
    signals.DrainWakes();
    EXPECT_TRUE(signals.TakeBreak());
    EXPECT_FALSE(signals.TakeBreak());
    EXPECT_FALSE(signals.TakeResize());
  }
  raise(SIGWINCH);
  EXPECT_TRUE(signals.TakeResize());
  EXPECT_FALSE(signals.TakeBreak());
}

TEST(HostSignals, TheHandlersFoundArePutBack) {
  struct sigaction mine {};
  mine.sa_handler = SIG_IGN;
  struct sigaction before[2];
  sigaction(SIGUSR1, &mine, &before[0]);
  sigaction(SIGSEGV, nullptr, &before[1]);
  { HostSignals signals; }
  struct sigaction after {};
  sigaction(SIGUSR1, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
  sigaction(SIGSEGV, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before[1].sa_handler);
  sigaction(SIGUSR1, &before[0], nullptr);
}

// Between the host's end and the process's, a late ending signal would turn
// the run's exit status into death by that signal.
TEST(HostSignalsDeathTest, AnEndingSignalAfterTheRunLeavesTheExitStatusAlone) {
  EXPECT_EXIT(
      {
        { HostSignals signals; }
        for (const int number : kEndingSignals) raise(number);
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
}

TEST(HostSignalsDeathTest, EveryCrashSignalSaysSoInOneLineAndKillsWithTheSameSignal) {
  for (const int number : kCrashSignals) {
    const std::string name = SignalName(number);
    SCOPED_TRACE(name);
    EXPECT_EXIT(
        {
          HostSignals signals;
          raise(number);
        },
        ::testing::KilledBySignal(number), "^nebulor: the program crashed \\(" + name + "\\)\n$");
  }
}

TEST(HostSignalsDeathTest, AStackOverflowStillReachesTheCrashHandler) {
  EXPECT_EXIT(
      {
        HostSignals signals;
        test_support::OverflowTheStack();
      },
      ::testing::KilledBySignal(SIGSEGV), "nebulor: the program crashed \\(SIGSEGV\\)");
}
