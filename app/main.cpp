// The program's entry point: the command line, the screen and the host; one copy for each
// display; the system check; then the program itself until it quits.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/tablet/wacom_driver.h"
#include "platform/win32/gtk/frame_window.h"
#include "platform/win32/single_instance.h"
#include "platform/win32/string_table.h"
#include "platform/win32/system_check.h"
#include "platform/win32/win_help.h"
#include "shell/startup/app_start.h"
#include "shell/startup/quit.h"
#include "toolbox/files.h"
#include "toolbox/host/gtk/gtk_host.h"
#include "toolbox/host/headless.h"
#include "toolbox/host/program_folder.h"
#include "toolbox/host/script.h"
#include "toolbox/screen.h"
#include "toolbox/system.h"

namespace {
constexpr char usage[] = "usage: tarnwick [--headless] [--script FILE] [--screen WIDTHxHEIGHT] [FILE]\n";
bool on_gtk = false;

// Reads and parses the whole script first, so that a bad line stops the program before it runs.
bool load_script(const std::string& path, std::vector<script_command>* commands) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "tarnwick: cannot read the script %s\n", path.c_str());
    return false;
  }
  std::stringstream text;
  text << file.rdbuf();
  script_error error;
  if (parse_script(text.str(), commands, &error)) return true;
  std::fprintf(stderr, "tarnwick: %s line %d: %s\n", path.c_str(), error.line, error.reason.c_str());
  return false;
}

// Whatever ends the program, the host and the single-instance socket go first.
void end_program() {
  release_single_instance();
  host_set(nullptr);
  if (on_gtk) gtk_host_close();
  on_gtk = false;
  screen_close();
}

// The program's folder must hold the resource files and take the preferences' changes; when it
// cannot, the program says why and which folder (TARNWICK_HOME names it when set).
bool program_folder_usable(bool headless) {
  const std::string& folder = program_folder();
  std::error_code error;
  const char* reason = nullptr;
  if (!std::filesystem::is_directory(folder, error)) {
    reason = "is not there";
  } else if (::access(program_folder_path("TARNWICK.RSR").c_str(), R_OK) != 0 ||
             ::access(program_folder_path("ASIPORT.RSR").c_str(), R_OK) != 0) {
    reason = "does not hold the program's resource files TARNWICK.RSR and ASIPORT.RSR";
  } else if (::access(folder.c_str(), W_OK) != 0) {
    reason = "cannot be written to, and the preferences are kept there";
  }
  if (reason == nullptr) return true;
  const std::string text = "The program's folder " + folder + " " + reason + ".";
  std::fprintf(stderr, "tarnwick: %s\n", text.c_str());
  if (!headless) show_initialization_error(load_string(text_initialization_error), text.c_str());
  return false;
}

bool machine_can_run(bool headless) {
  // The headless screen is the program's own 32-bit framebuffer.
  const int16_t failure = system_check_failure(this_machine(int16_t(headless ? 32 : display_depth())));
  if (failure == 0) return true;
  const char* caption = load_string(text_initialization_error);
  std::fprintf(stderr, "tarnwick: %s: %s\n", caption, load_string(failure));
  if (!headless) show_initialization_error(caption, load_string(failure));
  return false;
}
}  // namespace

int main(int argc, char** argv) {
  command_line line;
  std::string error;
  if (!parse_command_line(argc, argv, &line, &error)) {
    std::fprintf(stderr, "tarnwick: %s\n%s", error.c_str(), usage);
    return 2;
  }
  program_folder_init(argv[0]);
  std::vector<script_command> script;
  if (!line.script.empty() && !load_script(line.script, &script)) return 2;

  // A script drives the headless host. A window of the program is one for each display.
  const bool headless = line.headless || !line.script.empty();
  if (!headless) {
    const char* display = std::getenv("DISPLAY");
    const std::string socket = single_instance_socket_path(display ? display : "");
    if (claim_single_instance(socket) == instance_claim::other_raised) return 0;
  }
  if (!screen_open(line.screen_width, line.screen_height)) {
    std::fprintf(stderr, "tarnwick: not enough memory for a %dx%d screen\n", line.screen_width, line.screen_height);
    release_single_instance();
    return 1;
  }
  const host_ops* host = headless ? headless_host() : gtk_host_open(load_string(text_frame_title), &error);
  if (!host) {
    std::fprintf(stderr, "tarnwick: %s (try --headless)\n", error.c_str());
    release_single_instance();
    return 1;
  }
  on_gtk = !headless;
  host_set(host);
  if (!machine_can_run(headless) || !program_folder_usable(headless)) {
    end_program();
    return 1;
  }
  if (on_gtk) {
    watch_single_instance();
    set_tablet_attached(pen_attached());
  } else if (std::any_of(script.begin(), script.end(),
                         [](const script_command& c) { return c.verb == script_verb::tablet; })) {
    // A script that says "tablet" drives a tablet's pen: the driver opens at start-up, and the
    // pen words reach the tablet layer (pressure, tilt and the stylus's eraser end).
    set_tablet_attached(true);
  }
  set_exit_to_shell_handler(end_program);
  set_quit_request_proc(request_quit);
  if (!line.document.empty()) {
    set_launch_files(0, {line.document});
  }
  if (headless) {
    set_help_page_opener(print_help_page);
    // The script begins once start-up is over: start-up looks for Command-period while it walks
    // the program's folder, and no command of the script may run inside that.
    script_command settle{};
    settle.verb = script_verb::idle;
    script.insert(script.begin(), std::move(settle));
    headless_run_script(std::move(script), line.script);
  }

  app_main();
  end_program();
  return 0;
}
