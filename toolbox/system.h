// What the system reports about the machine, the trap table, and the end of the program.
#pragma once

#include "toolbox/types.h"

// Gestalt: the machine is a 32-bit colour machine with a 68040-class processor and its FPU.
enum : OSType {
  gestaltProcessorType = four_cc("proc"),
  gestaltFPUType = four_cc("fpu "),
  gestaltQuickdrawVersion = four_cc("qd  "),
};
enum : int32_t {
  gestalt68040 = 5,
  gestalt68040FPU = 3,
  gestalt32BitQD = 0x200,
  gestalt32BitQD13 = 0x230,
};
// noErr and the answer; gestaltUndefSelectorErr (answer 0) for a selector it does not know.
OSErr Gestalt(OSType selector, int32_t* response);

// The older form of the same report.
struct SysEnvRec {
  int16_t environsVersion;
  int16_t machineType;
  int16_t systemVersion;
  int16_t processor;
  bool hasFPU;
  bool hasColorQD;
  int16_t keyBoardType;
  int16_t atDrvrVersNum;
  int16_t sysVRefNum;
};
enum : OSErr { envNotPresent = -5500, envBadVers = -5501, envVersTooBig = -5502 };
enum : int16_t { envMachUnknown = 0, envCPU68040 = 5, envUnknownKbd = 0 };
// Versions 1 and 2 are filled; a higher one is filled as version 2 with envVersTooBig; below 1
// nothing is filled and the result is envBadVers.
OSErr SysEnvirons(int16_t version_requested, SysEnvRec* record);

// The trap table: every trap is present. The program only compares addresses, to learn
// whether a trap differs from the unimplemented one.
enum TrapType : uint8_t { OSTrap = 0, ToolTrap = 1 };
enum : uint16_t { kTrapGestalt = 0xA1AD, kTrapUnimplemented = 0xA89F };
ProcPtr NGetTrapAddress(uint16_t trap_number, TrapType type);

// ExitToShell ends the program through the handler that the shell registers (its orderly
// shut-down, which does not return); without a handler, or when the handler returns, the
// process ends with std::exit(0).
using ExitToShellProc = void (*)();
void set_exit_to_shell_handler(ExitToShellProc handler);
[[noreturn]] void ExitToShell();

// Writes the text and a line break to standard error; the program goes on.
void DebugStr(ConstStr255Param text);
