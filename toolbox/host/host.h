// The display host behind the toolbox: it shows the screen framebuffer and feeds input, a
// clock, the cursor, the bell and the clipboard image. One host runs at a time: the GTK
// window or the headless host (tests and scripted runs). Only the Event Manager and the
// porting layers call it, all on the one thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolbox/types.h"

// The pen's axes as the host reports them; kept for the tablet layer.
struct host_tablet_axes {
  bool present;    // the last pointer input came from a pen
  float pressure;  // 0 to 1
  float tilt_x;    // -1 to 1
  float tilt_y;    // -1 to 1
  bool eraser;     // the eraser end is in use
};

enum class host_input_kind : uint8_t {
  mouse_down,
  mouse_up,
  mouse_moved,
  key_down,  // a key already down comes again as auto-repeat
  key_up,
  modifiers_changed,  // a modifier key went down or up
  focus_in,   // the program came to the front
  focus_out,  // the program went to the back
  resized,    // the screen should now be width by height
  quit_request,  // the window was closed, or the script asks for Quit
};

struct host_input {
  host_input_kind kind;
  Point where;         // mouse position, global screen pixels
  uint16_t modifiers;  // Command, Shift, Caps Lock, Option, Control as in the event record
  uint8_t character;   // key inputs: the character
  uint8_t key_code;    // key inputs: the key code
  int16_t width;       // resized
  int16_t height;
  host_tablet_axes tablet;  // pointer inputs
};

// How the Event Manager wants the host to wait for input.
enum class host_wait : uint8_t {
  poll,   // the program is busy: hand out what is already there
  busy,   // the same, from a long operation that looks for Command-period
  track,  // the program polls the mouse (StillDown, GetMouse) while tracking it
  idle,   // the program waits for an event, for at most the given ticks
  pause,  // the program lets time pass (Delay), input still gathered
};

// A cursor image: 32-bit pixels with alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
struct host_cursor_image {
  int16_t width;
  int16_t height;
  const uint32_t* pixels;
  Point hot_spot;
};

// A clipboard image: packed pixels as the screen's (blue bits 0-7, green 8-15, red 16-23).
struct host_image {
  int16_t width = 0;
  int16_t height = 0;
  std::vector<uint32_t> pixels;
};

// The window that shows the screen, as the desktop sees it: its place and size in desktop
// pixels, and whether it is minimised or maximised.
struct host_frame {
  Rect rect;
  bool minimised;
  bool maximised;
};

struct host_ops {
  const char* name;
  // Shows the rectangle of the screen framebuffer (global coordinates).
  void (*present)(const Rect& area);
  // The next input, waiting as asked; ticks is the longest wait for idle and pause.
  bool (*next_input)(host_input* input, host_wait how, uint32_t ticks);
  // The clock, 60 ticks a second, from any start.
  uint64_t (*ticks)();
  void (*show_cursor)(const host_cursor_image& image);
  void (*beep)();
  bool (*clipboard_image)(host_image* image);
  void (*set_clipboard_image)(const host_image& image);
  uint32_t (*double_click_ticks)();
  uint32_t (*caret_ticks)();
  void (*frame)(host_frame* frame);
  // Moves and sizes the window (desktop pixels), not changing its order or focus.
  void (*place_frame)(const Rect& rect);
  // Maximises the window on its screen (the frame's size at a first start).
  void (*maximise_frame)();
};

// The running host; none until one is started.
void host_set(const host_ops* host);
const host_ops* host_current();

// Files dropped on the window, in drop order, kept until the win32 layer takes them.
void host_add_dropped_file(std::string path);
std::vector<std::string> host_take_dropped_files();
