// The commands the frame window handles itself: those of its Help menu.
#pragma once

#include <cstdint>

enum : uint16_t {
  frame_about = 0x80,
  frame_help_index = 0x81,
  frame_help_keyboard = 0x84,
  frame_using_help = 0x88,
};

// The program's About command, which frame_about runs.
void set_frame_about_command(void (*about)());

// Runs a command of the frame's Help menu: the About command, or the help file's index,
// keyboard page or page on using the help. False for any other id.
bool frame_command(uint16_t id);
