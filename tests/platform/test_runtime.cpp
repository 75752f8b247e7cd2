// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime.h"
#include "tests/support/test_machine.h"

namespace {

std::string trace;
ExitProcedure saved = nullptr;

void First() { trace += "first;"; }
// The chain is linked by hand: putting back the procedure saved at installation is what makes
// First run next.
void Second() {
  trace += "second;";
  SetExitProc(saved);
}
void EndsAgain() {
  trace += "again;";
  // First has to be in place before the nested Halt, which carries on with it; the 0 given there
  // replaces the 255 the program ended with.
  SetExitProc(First);
  Halt(0);
}

class ExitChain : public ::testing::Test {
 protected:
  void SetUp() override {
    trace.clear();
    platform::ResetRuntime();
  }
};

TEST_F(ExitChain, RunsNewestFirstAndEachOnce) {
  const auto code = test_support::RunUntilHalt([] {
    SetExitProc(First);
    saved = GetExitProc();
    SetExitProc(Second);
    Halt(7);
  });
  EXPECT_EQ(code, 7);
  EXPECT_EQ(trace, "second;first;");
  // First installs nothing in its turn, so the chain ends after it and the slot is left empty.
  EXPECT_EQ(GetExitProc(), nullptr);
}

TEST_F(ExitChain, HaltInsideAProcedureGoesOnWithTheChainAndItsCode) {
  const auto code = test_support::RunUntilHalt([] {
    SetExitProc(EndsAgain);
    Halt(255);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(trace, "again;first;");
}

TEST_F(ExitChain, ReturningFromTheEntryCountsAsHaltZero) {
  test_support::TestMachine pc;
  SetExitProc(First);
  EXPECT_EQ(platform::RunProgram([] {}), 0);
  // RunProgram starts from a clean chain, so First is not run.
  EXPECT_EQ(trace, "");
  EXPECT_EQ(platform::RunProgram([] { SetExitProc(First); }), 0);
  EXPECT_EQ(trace, "first;");
}

}  // namespace
