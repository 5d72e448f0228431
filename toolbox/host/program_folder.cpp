/*
 * Works out the program's folder once, in program_folder_init, and keeps it for the path helpers.
 */
#include "toolbox/host/program_folder.h"

#include <cstdlib>
#include <filesystem>

namespace {
std::string folder;
}

void program_folder_init(const char* argv0) {
  if (const char* home = std::getenv("TARNWICK_HOME"); home && *home) {
    folder = home;
    return;
  }
  std::error_code ec;
  // The Linux link to the running executable; when it cannot be read, argv0 made absolute is used
  // instead.
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) executable = std::filesystem::absolute(argv0, ec);
  folder = executable.parent_path().string();
}

const std::string& program_folder() { return folder; }

std::string program_folder_path(std::string_view name) { return (std::filesystem::path(folder) / name).string(); }
