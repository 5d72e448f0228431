/*
 * Answers system queries with one fixed machine description. Gestalt and SysEnvirons report a
 * 68040 with an FPU and colour QuickDraw. NGetTrapAddress hands out one of two dummy entries, so a
 * caller can only compare a trap's address with the unimplemented trap's. ExitToShell runs the
 * handler registered through set_exit_to_shell_handler and then ends the process. DebugStr writes
 * a length-prefixed message to standard error.
 */
#include "toolbox/system.h"

#include <cstdio>
#include <cstdlib>

OSErr Gestalt(OSType selector, int32_t* response) {
  switch (selector) {
    case gestaltProcessorType:
      *response = gestalt68040;
      return noErr;
    case gestaltFPUType:
      *response = gestalt68040FPU;
      return noErr;
    case gestaltQuickdrawVersion:
      *response = gestalt32BitQD13;
      return noErr;
    default:
      *response = 0;
      return gestaltUndefSelectorErr;
  }
}

OSErr SysEnvirons(int16_t version_requested, SysEnvRec* record) {
  if (version_requested < 1) return envBadVers;
  *record = SysEnvRec{};
  // A request for version 3 or higher is filled as version 2 and returns envVersTooBig.
  record->environsVersion = version_requested > 2 ? 2 : version_requested;
  record->machineType = envMachUnknown;
  record->systemVersion = 0x0710;
  record->processor = envCPU68040;
  record->hasFPU = true;
  record->hasColorQD = true;
  record->keyBoardType = envUnknownKbd;
  return version_requested > 2 ? OSErr(envVersTooBig) : OSErr(noErr);
}

namespace {

// Two distinct entries, so that a present trap's address differs from the unimplemented one's.
// Neither is meant to be called: the toolbox's calls are reached by name.
void present_trap_entry() {}
void unimplemented_trap_entry() { DebugStr(reinterpret_cast<const unsigned char*>("\022unimplemented trap")); }

ExitToShellProc exit_handler = nullptr;

}  // namespace

ProcPtr NGetTrapAddress(uint16_t trap_number, TrapType type) {
  // Only the low 10 bits are compared, so 0xA89F and 0x009F both match. An OS trap never counts as
  // unimplemented.
  bool unimplemented = type == ToolTrap && (trap_number & 0x3FF) == (kTrapUnimplemented & 0x3FF);
  return unimplemented ? unimplemented_trap_entry : present_trap_entry;
}

void set_exit_to_shell_handler(ExitToShellProc handler) { exit_handler = handler; }

void ExitToShell() {
  if (exit_handler != nullptr) exit_handler();
  // This is reached when the handler returns or when none is set.
  std::exit(0);
}

void DebugStr(ConstStr255Param text) {
  // The first byte is the length, so exactly text[0] bytes are written.
  std::fwrite(text + 1, 1, text[0], stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}
