#include "toolbox/host/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <utility>

#include "toolbox/events/events.h"
#include "toolbox/events/keyboard.h"
#include "toolbox/host/screen_ppm.h"
#include "toolbox/host/script_resolvers.h"
#include "toolbox/screen.h"

namespace {
constexpr uint32_t headless_double_click_ticks = 32;
constexpr uint32_t headless_caret_ticks = 32;

struct headless_state {
  uint64_t clock = 0;
  uint64_t wait_until = 0;
  std::deque<host_input> pending;
  std::vector<script_command> script;
  std::string script_name;
  size_t next_command = 0;
  const script_command* menu_to_choose = nullptr;  // its title pressed, its item not yet reached
  bool running_script = false;
  bool quit_sent = false;
  bool button_down = false;  // as of the last input handed out
  bool await_idle = false;   // an idle command holds the next ones for the program's next wait
  bool timing_operation = false;  // a wait began during a long operation: the script goes on in it
  uint16_t held_modifiers = 0;  // modifier keys held by hold until their release
  host_tablet_axes pen = {};
  host_image clipboard;
};

headless_state& hs() {
  static headless_state state;
  return state;
}

[[noreturn]] void fail(int line, const std::string& reason) {
  std::fprintf(stderr, "tarnwick: %s line %d: %s\n", hs().script_name.c_str(), line, reason.c_str());
  std::exit(2);
}

[[noreturn]] void missing(int line, const char* manager) {
  fail(line, std::string("this command needs the ") + manager + ", which is not there yet");
}

void push_modifiers(uint16_t modifiers) {
  host_input input = {};
  input.kind = host_input_kind::modifiers_changed;
  input.modifiers = modifiers;
  hs().pending.push_back(input);
}

// A pointer input with the held modifier keys and those of its command.
void push_pointer(host_input_kind kind, Point where, uint16_t modifiers = 0) {
  host_input input = {};
  input.kind = kind;
  input.where = where;
  input.modifiers = hs().held_modifiers | modifiers;
  input.tablet = hs().pen;
  hs().pending.push_back(input);
}

void push_key_input(host_input_kind kind, uint8_t character, uint8_t key_code, uint16_t modifiers) {
  host_input input = {};
  input.kind = kind;
  input.modifiers = hs().held_modifiers | modifiers;
  input.character = character;
  input.key_code = key_code;
  hs().pending.push_back(input);
}

void push_key(uint8_t character, uint8_t key_code, uint16_t modifiers) {
  push_key_input(host_input_kind::key_down, character, key_code, modifiers);
  push_key_input(host_input_kind::key_up, character, key_code, modifiers);
  if (modifiers) push_modifiers(hs().held_modifiers);  // the modifier keys come up after the key
}

// The modifiers of a mouse command come up after its last input.
void release_command_modifiers(const script_command& command) {
  if (command.modifiers & ~hs().held_modifiers) push_modifiers(hs().held_modifiers);
}

// hold and release: a modifier key changes the held modifiers; another key goes down and stays
// down (auto-repeat is not sent) until its release.
void hold_key(const script_command& command, bool down) {
  if (command.key_code == 0 && command.character == 0) {
    uint16_t& held = hs().held_modifiers;
    held = down ? uint16_t(held | command.modifiers) : uint16_t(held & ~command.modifiers);
    push_modifiers(held);
    return;
  }
  push_key_input(down ? host_input_kind::key_down : host_input_kind::key_up, command.character, command.key_code,
                 command.modifiers);
}

void push_focus(host_input_kind kind) {
  host_input input = {};
  input.kind = kind;
  hs().pending.push_back(input);
}

void push_quit_request() {
  host_input input = {};
  input.kind = host_input_kind::quit_request;
  hs().pending.push_back(input);
}

// The command's point in screen pixels.
Point resolve_point(const script_command& command, Point p) {
  if (command.target.kind == script_target::screen) return p;
  const script_resolvers& resolvers = the_script_resolvers();
  if (!resolvers.window_content_origin) missing(command.line, "Window Manager");
  const char* title = command.target.kind == script_target::titled ? command.target.title.c_str() : nullptr;
  Point origin;
  std::string reason;
  if (!resolvers.window_content_origin(title, &origin, &reason)) fail(command.line, reason);
  int h = origin.h + p.h, v = origin.v + p.v;
  if (h < -32768 || h > 32767 || v < -32768 || v > 32767) fail(command.line, "the point is beyond the screen's coordinates");
  return {int16_t(v), int16_t(h)};
}

// The pen words of a command change the pen; commands without them keep it.
void take_pen(const script_command& command) {
  if (!command.has_pressure && !command.has_tilt && !command.eraser) return;
  host_tablet_axes& pen = hs().pen;
  pen.present = true;
  if (command.has_pressure) pen.pressure = command.pressure;
  if (command.has_tilt) {
    pen.tilt_x = command.tilt_x;
    pen.tilt_y = command.tilt_y;
  }
  if (command.verb == script_verb::down) pen.eraser = command.eraser;
}

// The press on the menu's title; the rest of the choice waits until the program tracks the menus.
void press_menu(const script_command& command) {
  const script_resolvers& resolvers = the_script_resolvers();
  if (!resolvers.press_menu || !resolvers.choose_menu) missing(command.line, "Menu Manager");
  std::string reason;
  if (!resolvers.press_menu(command, &reason)) fail(command.line, reason);
  hs().menu_to_choose = &command;
}

void choose_menu(host_wait how) {
  const script_command& command = *hs().menu_to_choose;
  hs().menu_to_choose = nullptr;
  if (how != host_wait::track) fail(command.line, "the program did not pull the menu down");
  std::string reason;
  if (!the_script_resolvers().choose_menu(command, &reason)) fail(command.line, reason);
}

void write_menu_list(const script_command& command) {
  if (!the_script_resolvers().write_menu_list) missing(command.line, "Menu Manager");
  std::string reason;
  if (!the_script_resolvers().write_menu_list(command.text.c_str(), &reason)) fail(command.line, reason);
}

// Runs one command: it adds input, starts a wait, or acts at once (shot, expect-window,
// save-pixels, idle). Answers false for idle, which lets one wait pass without input.
bool run_command(const script_command& c) {
  switch (c.verb) {
    case script_verb::menu:
    case script_verb::try_menu:
      press_menu(c);
      break;
    case script_verb::list_menus:
      write_menu_list(c);
      break;
    case script_verb::key:
      push_key(c.character, c.key_code, c.modifiers);
      break;
    case script_verb::hold:
    case script_verb::release:
      hold_key(c, c.verb == script_verb::hold);
      break;
    case script_verb::type:
      for (char ch : c.text) {
        mac_key key;
        key_for_character(uint8_t(ch), &key);
        push_key(key.character, key.key_code, key.shifted ? shiftKey : 0);
      }
      break;
    case script_verb::click: {
      take_pen(c);
      Point p = resolve_point(c, c.from);
      push_pointer(host_input_kind::mouse_down, p, c.modifiers);
      push_pointer(host_input_kind::mouse_up, p, c.modifiers);
      release_command_modifiers(c);
      break;
    }
    case script_verb::down:
      take_pen(c);
      push_pointer(host_input_kind::mouse_down, resolve_point(c, c.from), c.modifiers);
      break;
    case script_verb::move:
      take_pen(c);
      push_pointer(host_input_kind::mouse_moved, resolve_point(c, c.from), c.modifiers);
      break;
    case script_verb::up:
      hs().pen.pressure = 0;
      push_pointer(host_input_kind::mouse_up, resolve_point(c, c.from), c.modifiers);
      release_command_modifiers(c);
      break;
    case script_verb::drag: {
      take_pen(c);
      Point from = resolve_point(c, c.from), to = resolve_point(c, c.to);
      push_pointer(host_input_kind::mouse_down, from, c.modifiers);
      for (int i = 1; i <= c.steps; ++i) {
        Point p = {int16_t(from.v + (to.v - from.v) * i / c.steps), int16_t(from.h + (to.h - from.h) * i / c.steps)};
        push_pointer(host_input_kind::mouse_moved, p, c.modifiers);
      }
      push_pointer(host_input_kind::mouse_up, to, c.modifiers);
      release_command_modifiers(c);
      break;
    }
    case script_verb::wait:
      hs().wait_until = hs().clock + c.ticks;
      break;
    case script_verb::idle:
      hs().await_idle = true;
      return false;
    case script_verb::shot:
      if (!write_screen_ppm(c.text.c_str())) fail(c.line, "cannot write the screen to \"" + c.text + "\"");
      break;
    case script_verb::expect_window:
      if (!the_script_resolvers().window_is_open) missing(c.line, "Window Manager");
      if (!the_script_resolvers().window_is_open(c.text.c_str())) fail(c.line, "no window titled \"" + c.text + "\" is open");
      break;
    case script_verb::save_pixels: {
      if (!the_script_resolvers().save_document_pixels) missing(c.line, "document windows");
      std::string reason;
      const char* title = c.target.kind == script_target::titled ? c.target.title.c_str() : nullptr;
      if (!the_script_resolvers().save_document_pixels(title, c.text.c_str(), &reason)) fail(c.line, reason);
      break;
    }
    case script_verb::drop:
      host_add_dropped_file(c.text);
      break;
    case script_verb::clipboard:
      // The image goes on the clipboard while the program is in the back; coming to the front,
      // it is told that the clipboard may have changed.
      if (!read_ppm(c.text.c_str(), &hs().clipboard)) fail(c.line, "cannot read the image \"" + c.text + "\"");
      push_focus(host_input_kind::focus_out);
      push_focus(host_input_kind::focus_in);
      break;
    case script_verb::quit:
      hs().quit_sent = true;
      push_quit_request();
      break;
    case script_verb::tablet:
      // The tablet was attached before start-up opened its driver.
      break;
  }
  return true;
}

// Runs commands until one gives input or a wait, or an idle lets this wait pass. A menu command
// first finishes its choice. After the last command the program is asked to quit, once; waiting
// again after that is a failure.
void run_script(host_wait how) {
  headless_state& s = hs();
  if (s.menu_to_choose) {
    choose_menu(how);
    return;
  }
  while (s.pending.empty() && s.wait_until <= s.clock) {
    if (s.next_command >= s.script.size()) {
      if (s.quit_sent) fail(s.script.empty() ? 0 : s.script.back().line, "the program did not quit at the end of the script");
      s.quit_sent = true;
      push_quit_request();
      return;
    }
    if (!run_command(s.script[s.next_command++])) return;
  }
}

bool script_times_operation() {
  const headless_state& s = hs();
  if (s.menu_to_choose) return false;
  return s.timing_operation || (s.next_command < s.script.size() && s.script[s.next_command].verb == script_verb::wait);
}

bool next_input(host_input* input, host_wait how, uint32_t ticks) {
  headless_state& s = hs();
  // A program that polls the mouse with the button up is looking for input in the middle of its
  // work (a drawing that stops for a click); after an idle command the script waits until that
  // work is done, so that no menu command runs inside it and shots show it finished.
  // A long operation that looks for Command-period reads the script only when the script times
  // it: from a wait that is the next command on, until the program waits for input again or
  // an idle command holds the rest for the end of the operation.
  bool program_waits = how == host_wait::idle || (how == host_wait::track && (s.button_down || !s.await_idle)) ||
                       (how == host_wait::busy && !s.await_idle && script_times_operation());
  if (how == host_wait::idle) s.timing_operation = false;
  if (s.pending.empty() && s.running_script && program_waits && s.wait_until <= s.clock) {
    if (how == host_wait::idle) s.await_idle = false;
    if (how == host_wait::busy) s.timing_operation = true;
    run_script(how);
  }
  if (!s.pending.empty()) {
    *input = s.pending.front();
    s.pending.pop_front();
    if (input->kind == host_input_kind::mouse_down || input->kind == host_input_kind::mouse_up)
      s.button_down = input->kind == host_input_kind::mouse_down;
    s.clock += 1;
    return true;
  }
  // Nothing to hand out: the time asked for passes, but not beyond the end of a script wait.
  uint64_t step = (how == host_wait::idle || how == host_wait::pause) ? std::max<uint32_t>(ticks, 1) : 1;
  if (how == host_wait::idle && s.wait_until > s.clock) step = std::min<uint64_t>(step, s.wait_until - s.clock);
  s.clock += step;
  return false;
}

void present(const Rect&) {}
uint64_t ticks() { return hs().clock; }
void show_cursor(const host_cursor_image&) {}
void beep() {}
bool clipboard_image(host_image* image) {
  if (hs().clipboard.pixels.empty()) return false;
  *image = hs().clipboard;
  return true;
}
void set_clipboard_image(const host_image& image) { hs().clipboard = image; }
uint32_t double_click_ticks() { return headless_double_click_ticks; }
uint32_t caret_ticks() { return headless_caret_ticks; }

// The headless window is the screen itself, never minimised or maximised, and stays in place:
// it already fills the screen a maximised window would fill.
void frame(host_frame* frame) {
  const screen_buffer& screen = the_screen();
  *frame = {{0, 0, int16_t(screen.height), int16_t(screen.width)}, false, false};
}
void place_frame(const Rect&) {}
void maximise_frame() {}

constexpr host_ops headless_ops = {
    "headless", present, next_input, ticks, show_cursor, beep, clipboard_image, set_clipboard_image,
    double_click_ticks, caret_ticks, frame, place_frame, maximise_frame,
};
}  // namespace

const host_ops* headless_host() {
  hs() = headless_state();
  return &headless_ops;
}

void headless_run_script(std::vector<script_command> commands, std::string script_name) {
  hs().script = std::move(commands);
  hs().script_name = std::move(script_name);
  hs().next_command = 0;
  hs().menu_to_choose = nullptr;
  hs().running_script = true;
}

void headless_push_input(const host_input& input) { hs().pending.push_back(input); }

void headless_push_key(uint8_t character, uint8_t key_code, uint16_t modifiers) { push_key(character, key_code, modifiers); }
