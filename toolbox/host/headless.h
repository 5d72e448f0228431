// The headless host: the screen stays in memory, time is a virtual clock that moves only
// when the program waits, and input comes from a script (or from tests). The script's next
// command is handed out when the program waits for an event, or polls the mouse, with nothing
// pending; after an idle command, polling with the button up does not take the next one.
#pragma once

#include <string>
#include <vector>

#include "toolbox/host/host.h"
#include "toolbox/host/script.h"

// Starts the host afresh: clock at 0, no input, no script, empty clipboard.
const host_ops* headless_host();

// Runs the commands as the program asks for input; after the last one the program is asked
// to quit. Commands that act at once (shot, expect-window, save-pixels) run when the program
// waits; idle lets one more of its waits pass without input. A menu command presses on the
// menu's title and goes on to its item when the program next tracks the mouse, so that the
// program adjusts its menus first. A command that cannot be done ends the program with status
// 2, naming the script and the line.
void headless_run_script(std::vector<script_command> commands, std::string script_name);

// Adds an input as a script command would.
void headless_push_input(const host_input& input);
// Adds a key's press and release, as a script's key command does.
void headless_push_key(uint8_t character, uint8_t key_code = 0, uint16_t modifiers = 0);
