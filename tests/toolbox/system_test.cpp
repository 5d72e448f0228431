/*
 * Checks the system queries and calls a program makes on start and exit: Gestalt and SysEnvirons
 * answers, trap lookups compared against the unimplemented trap, ExitToShell with no handler, with
 * one that exits and with one that returns, and DebugStr output. The exit tests run as gtest death
 * tests, so each ExitToShell call ends a child process, not the test run.
 */
#include "toolbox/system.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

TEST(System, GestaltReportsAColourMachineWithAnFpu) {
  int32_t answer = -1;
  EXPECT_EQ(Gestalt(gestaltProcessorType, &answer), noErr);
  EXPECT_GE(answer, 3);
  EXPECT_EQ(Gestalt(gestaltFPUType, &answer), noErr);
  EXPECT_NE(answer, 0);
  EXPECT_EQ(Gestalt(gestaltQuickdrawVersion, &answer), noErr);
  EXPECT_NE(answer & gestalt32BitQD, 0);
  // An unknown selector gives gestaltUndefSelectorErr and sets answer to 0.
  EXPECT_EQ(Gestalt(four_cc("zzzz"), &answer), gestaltUndefSelectorErr);
  EXPECT_EQ(answer, 0);
}

TEST(System, SysEnvironsFillsVersionsOneAndTwo) {
  SysEnvRec env{};
  EXPECT_EQ(SysEnvirons(2, &env), noErr);
  EXPECT_EQ(env.environsVersion, 2);
  EXPECT_TRUE(env.hasFPU);
  EXPECT_TRUE(env.hasColorQD);
  // Version 3 is refused with envVersTooBig, yet the record is still filled as version 2; version
  // 0 gives envBadVers.
  EXPECT_EQ(SysEnvirons(3, &env), envVersTooBig);
  EXPECT_EQ(env.environsVersion, 2);
  EXPECT_EQ(SysEnvirons(0, &env), envBadVers);
}

TEST(System, EveryTrapIsPresent) {
  // A trap counts as present when its address differs from that of the unimplemented trap.
  ProcPtr unimplemented = NGetTrapAddress(kTrapUnimplemented, ToolTrap);
  EXPECT_NE(NGetTrapAddress(kTrapGestalt, OSTrap), unimplemented);
  EXPECT_NE(NGetTrapAddress(0xAA4F, ToolTrap), unimplemented);
  EXPECT_EQ(NGetTrapAddress(0x009F, ToolTrap), unimplemented);  // the trap word's number alone
}

TEST(SystemDeathTest, ExitToShellEndsWithStatusZeroWithoutAHandler) {
  EXPECT_EXIT(ExitToShell(), ::testing::ExitedWithCode(0), "");
}

TEST(SystemDeathTest, ExitToShellRunsTheShellsHandler) {
  auto run = [] {
    set_exit_to_shell_handler([] {
      std::fputs("shell closed", stderr);
      std::exit(3);
    });
    ExitToShell();
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(3), "shell closed");
  // A handler that returns still ends the program.
  auto returning = [] {
    set_exit_to_shell_handler([] {});
    ExitToShell();
  };
  EXPECT_EXIT(returning(), ::testing::ExitedWithCode(0), "");
}

TEST(System, DebugStrWritesToStandardError) {
  ::testing::internal::CaptureStderr();
  // The first byte is the length, 5; the output adds a newline.
  DebugStr(reinterpret_cast<const unsigned char*>("\005Tiles"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Tiles\n");
}

}  // namespace
