// The program's folder (resource files, preferences, default libraries): TARNWICK_HOME when
// set, else the folder of the executable.
#pragma once

#include <string>
#include <string_view>

void program_folder_init(const char* argv0);
const std::string& program_folder();
// The full path of a file in the program's folder.
std::string program_folder_path(std::string_view name);
