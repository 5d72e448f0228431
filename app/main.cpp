// The program's entry point: the command line, the screen, the host, and the event loop.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "imagestore/windows/document_windows.h"
#include "shell/main_loop/event_loop.h"
#include "shell/main_loop/window_objects.h"
#include "toolbox/host/gtk/gtk_host.h"
#include "toolbox/host/headless.h"
#include "toolbox/host/program_folder.h"
#include "toolbox/host/script.h"
#include "toolbox/quickdraw.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"

namespace {
constexpr char usage[] = "usage: tarnwick [--headless] [--script FILE] [--screen WIDTHxHEIGHT] [FILE]\n";
constexpr char frame_title[] = "Quillmere Tarnwick 1.0";

Boolean agree_to_quit() {
  leave_main_loop = true;
  return true;
}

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
  if (!screen_open(line.screen_width, line.screen_height)) {
    std::fprintf(stderr, "tarnwick: not enough memory for a %dx%d screen\n", line.screen_width, line.screen_height);
    return 1;
  }

  // A script drives the headless host.
  bool headless = line.headless || !line.script.empty();
  const host_ops* host = headless ? headless_host() : gtk_host_open(frame_title, &error);
  if (!host) {
    std::fprintf(stderr, "tarnwick: %s (try --headless)\n", error.c_str());
    return 1;
  }
  host_set(host);
  InitGraf();
  InitWindows();
  set_quit_request_proc(agree_to_quit);
  if (!make_window_object_ring() || !main_loop_start()) {
    std::fprintf(stderr, "tarnwick: not enough memory to start\n");
    return 1;
  }
  install_document_windows();
  // Headless, the program runs the script (none: an empty one) and then quits.
  if (headless) headless_run_script(std::move(script), line.script);
  if (!line.document.empty()) std::fprintf(stderr, "tarnwick: opening documents is not built yet: %s\n", line.document.c_str());

  main_event_loop();

  main_loop_end();
  dispose_window_object_ring();
  host_set(nullptr);
  if (!headless) gtk_host_close();
  screen_close();
  return 0;
}
