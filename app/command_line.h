// The program's command line: tarnwick [--headless] [--script FILE] [--screen WIDTHxHEIGHT] [FILE]
#pragma once

#include <cstdint>
#include <string>

struct command_line {
  bool headless = false;
  std::string script;  // empty: none
  int16_t screen_width = 1280;
  int16_t screen_height = 960;
  std::string document;  // the file to open; empty: none
};

// False with the reason for a command line that cannot be used.
bool parse_command_line(int argc, char** argv, command_line* line, std::string* error);
