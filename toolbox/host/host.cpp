/*
 * Holds the running host pointer and the dropped file paths as file-level state, shared by every
 * caller.
 */
#include "toolbox/host/host.h"

#include <utility>

namespace {
const host_ops* current_host = nullptr;
std::vector<std::string> dropped_files;
}  // namespace

void host_set(const host_ops* host) { current_host = host; }
const host_ops* host_current() { return current_host; }

void host_add_dropped_file(std::string path) { dropped_files.push_back(std::move(path)); }

// std::exchange returns the whole list and leaves it empty, so each path is handed out once.
std::vector<std::string> host_take_dropped_files() { return std::exchange(dropped_files, {}); }
