/*
 * Dispatches the frame's Help-menu ids: About runs the procedure registered earlier, and the three
 * help ids call WinHelp on help_file_path, which init_help_file_path sets.
 */
#include "platform/win32/frame_command.h"

#include "platform/win32/win_help.h"

namespace {
void (*about_command)() = nullptr;
}  // namespace

void set_frame_about_command(void (*about)()) { about_command = about; }

bool frame_command(uint16_t id) {
  switch (id) {
    case frame_about:
      // About counts as handled even when no procedure is registered.
      if (about_command) about_command();
      return true;
    case frame_help_index:
      WinHelp(help_file_path, HELP_FINDER, 0);
      return true;
    case frame_help_keyboard:
      WinHelp(help_file_path, HELP_CONTEXT, keyboard_help_context);
      return true;
    case frame_using_help:
      WinHelp(help_file_path, HELP_HELPONHELP, 0);
      return true;
    default:
      return false;
  }
}
