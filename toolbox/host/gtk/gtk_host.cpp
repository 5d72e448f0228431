/*
 * Runs the program in one GTK top-level window holding a drawing area, and keeps all of its state
 * in gs. The GTK signal handlers turn button, motion, key, focus, close, resize and drop events
 * into host_input records queued in gs.pending, and next_input hands them out oldest first while
 * it runs the GLib main loop. Drawing paints the shared screen buffer straight from its pixels,
 * and the other operations (cursor, clipboard, timing, frame) map onto GTK calls. gtk_host_open
 * must run first: it resets gs, builds the window and connects the handlers, and gtk_host_close
 * tears it down and resets gs again. Points and sizes handed to the program are in device pixels,
 * which are window units times gs.scale.
 */
#include "toolbox/host/gtk/gtk_host.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <deque>

#include "toolbox/events/events.h"
#include "toolbox/events/keyboard.h"
#include "toolbox/screen.h"

namespace {
// The handlers and the host operations share this state; gtk_host_open and gtk_host_close reset it
// to these defaults.
struct gtk_state {
  GtkWidget* window = nullptr;
  GtkWidget* area = nullptr;
  GdkCursor* cursor = nullptr;
  std::deque<host_input> pending;
  int64_t start_us = 0;
  int scale = 1;  // device pixels a window unit: the screen is in device pixels
  Point mouse = {0, 0};
  host_tablet_axes tablet = {};
};

gtk_state gs;

// Control stands for the command key and Mod1 (usually Alt) for option, so the program's command
// shortcuts fall on Control.
uint16_t mac_modifiers(guint state) {
  uint16_t modifiers = 0;
  if (state & GDK_CONTROL_MASK) modifiers |= cmdKey;
  if (state & GDK_SHIFT_MASK) modifiers |= shiftKey;
  if (state & GDK_LOCK_MASK) modifiers |= alphaLock;
  if (state & GDK_MOD1_MASK) modifiers |= optionKey;
  return modifiers;
}

// The modifier a modifier key stands for, or 0 for other keys.
uint16_t modifier_of_key(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Control_L: case GDK_KEY_Control_R: return cmdKey;
    case GDK_KEY_Shift_L: case GDK_KEY_Shift_R: return shiftKey;
    case GDK_KEY_Caps_Lock: return alphaLock;
    case GDK_KEY_Alt_L: case GDK_KEY_Alt_R: case GDK_KEY_Meta_L: case GDK_KEY_Meta_R: return optionKey;
    default: return 0;
  }
}

// GTK gives window units as doubles; they are scaled, clamped to int16_t and truncated, and Point
// takes v first. Example: scale 2, x 10.6, y 3 gives {6, 21}.
Point device_point(double x, double y) {
  auto clamp = [](double v) { return int16_t(std::clamp(v, -32768.0, 32767.0)); };
  return {clamp(y * gs.scale), clamp(x * gs.scale)};
}

// Only pen and eraser sources fill the axes; mouse events get zeroed axes with present false. A
// pen without a pressure axis reads as full pressure, 1.0, and missing tilt stays 0.
host_tablet_axes tablet_of(GdkEvent* event) {
  GdkDevice* device = gdk_event_get_source_device(event);
  GdkInputSource source = device ? gdk_device_get_source(device) : GDK_SOURCE_MOUSE;
  host_tablet_axes axes = {};
  if (source != GDK_SOURCE_PEN && source != GDK_SOURCE_ERASER) return axes;
  axes.present = true;
  axes.eraser = source == GDK_SOURCE_ERASER;
  double value;
  axes.pressure = gdk_event_get_axis(event, GDK_AXIS_PRESSURE, &value) ? float(value) : 1.0f;
  if (gdk_event_get_axis(event, GDK_AXIS_XTILT, &value)) axes.tilt_x = float(value);
  if (gdk_event_get_axis(event, GDK_AXIS_YTILT, &value)) axes.tilt_y = float(value);
  return axes;
}

// Records the point and axes in gs as well, so key, focus, resize and quit inputs carry the last
// mouse position.
void push_pointer(host_input_kind kind, GdkEvent* event, double x, double y, guint state) {
  host_input input = {};
  input.kind = kind;
  input.where = gs.mouse = device_point(x, y);
  input.modifiers = mac_modifiers(state);
  input.tablet = gs.tablet = tablet_of(event);
  gs.pending.push_back(input);
}

// The cairo surface wraps the screen's own pixels for this one paint and is destroyed after it.
// The device scale makes one screen pixel one device pixel, SOURCE replaces what was drawn, and
// NEAREST keeps pixels sharp when they are scaled.
gboolean on_draw(GtkWidget*, cairo_t* cr, gpointer) {
  const screen_buffer& screen = the_screen();
  if (!screen.pixels) return TRUE;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(screen.pixels), CAIRO_FORMAT_RGB24, screen.width, screen.height, screen.row_bytes);
  cairo_surface_set_device_scale(surface, gs.scale, gs.scale);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_surface_destroy(surface);
  return TRUE;
}

// The one mouse button of the toolbox is the first button; double clicks are the program's.
gboolean on_button(GtkWidget*, GdkEventButton* event, gpointer) {
  // Other buttons and GDK's extra double and triple click events return FALSE, leaving them to
  // GTK.
  if (event->button != 1 || (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE)) return FALSE;
  host_input_kind kind = event->type == GDK_BUTTON_PRESS ? host_input_kind::mouse_down : host_input_kind::mouse_up;
  push_pointer(kind, reinterpret_cast<GdkEvent*>(event), event->x, event->y, event->state);
  return TRUE;
}

gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer) {
  push_pointer(host_input_kind::mouse_moved, reinterpret_cast<GdkEvent*>(event), event->x, event->y, event->state);
  return TRUE;
}

// Keys without a printable character are found by name through key_for_name; Shift-Tab arrives as
// ISO_Left_Tab and so maps to tab as well.
bool named_key_of(guint keyval, mac_key* key) {
  static constexpr struct {
    guint keyval;
    const char* name;
  } names[] = {
      {GDK_KEY_Return, "return"}, {GDK_KEY_KP_Enter, "enter"},       {GDK_KEY_Escape, "escape"},
      {GDK_KEY_Tab, "tab"},       {GDK_KEY_ISO_Left_Tab, "tab"},     {GDK_KEY_BackSpace, "backspace"},
      {GDK_KEY_Delete, "delete"}, {GDK_KEY_space, "space"},          {GDK_KEY_Left, "left"},
      {GDK_KEY_Right, "right"},   {GDK_KEY_Up, "up"},                {GDK_KEY_Down, "down"},
      {GDK_KEY_F1, "f1"},   {GDK_KEY_F2, "f2"},   {GDK_KEY_F3, "f3"},   {GDK_KEY_F4, "f4"},
      {GDK_KEY_F5, "f5"},   {GDK_KEY_F6, "f6"},   {GDK_KEY_F7, "f7"},   {GDK_KEY_F8, "f8"},
      {GDK_KEY_F9, "f9"},   {GDK_KEY_F10, "f10"}, {GDK_KEY_F11, "f11"}, {GDK_KEY_F12, "f12"},
      {GDK_KEY_F13, "f13"}, {GDK_KEY_F14, "f14"}, {GDK_KEY_F15, "f15"},
  };
  for (const auto& n : names) {
    if (n.keyval == keyval) return key_for_name(n.name, key);
  }
  return false;
}

// Serves both presses and releases; modifier keys become modifiers_changed inputs rather than key
// inputs.
gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer) {
  bool down = event->type == GDK_KEY_PRESS;
  host_input input = {};
  input.where = gs.mouse;
  input.modifiers = mac_modifiers(event->state);
  if (uint16_t modifier = modifier_of_key(event->keyval)) {
    // The event's state is from before the key: add or take away the key's own modifier.
    input.kind = host_input_kind::modifiers_changed;
    input.modifiers = down ? (input.modifiers | modifier) : (input.modifiers & ~modifier);
    // Caps Lock follows the press itself: alphaLock is set on its press and cleared on its
    // release, whatever the lock bit of the state said.
    if (modifier == alphaLock) input.modifiers = (input.modifiers & ~alphaLock) | (down ? alphaLock : 0);
    gs.pending.push_back(input);
    return TRUE;
  }
  mac_key key;
  gunichar character = gdk_keyval_to_unicode(event->keyval);
  // Only printable ASCII, 0x21 to 0x7E, is looked up by character (space is in the name table);
  // any other key returns FALSE and goes on to GTK.
  if (!named_key_of(event->keyval, &key) && !(character > 0x20 && character < 0x7F && key_for_character(uint8_t(character), &key))) {
    return FALSE;
  }
  input.kind = down ? host_input_kind::key_down : host_input_kind::key_up;
  input.character = key.character;
  input.key_code = key.key_code;
  gs.pending.push_back(input);
  return TRUE;
}

// Returns FALSE so GTK's own focus handling still runs after the input is queued.
gboolean on_focus(GtkWidget*, GdkEventFocus* event, gpointer) {
  host_input input = {};
  input.kind = event->in ? host_input_kind::focus_in : host_input_kind::focus_out;
  input.where = gs.mouse;
  gs.pending.push_back(input);
  return FALSE;
}

// Closing the window asks the program; it stays until the program agrees and quits.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer) {
  host_input input = {};
  input.kind = host_input_kind::quit_request;
  input.where = gs.mouse;
  gs.pending.push_back(input);
  return TRUE;
}

// The scale factor is read again on each allocation, so sizes and later points follow the current
// scale; the size is clamped to 1 to 32767 device pixels.
void on_size_allocate(GtkWidget* widget, GdkRectangle* allocation, gpointer) {
  gs.scale = std::max(1, gtk_widget_get_scale_factor(widget));
  host_input input = {};
  input.kind = host_input_kind::resized;
  input.where = gs.mouse;
  input.width = int16_t(std::clamp(allocation->width * gs.scale, 1, 32767));
  input.height = int16_t(std::clamp(allocation->height * gs.scale, 1, 32767));
  gs.pending.push_back(input);
}

void on_drop(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data, guint, guint, gpointer) {
  gchar** uris = gtk_selection_data_get_uris(data);
  for (gchar** uri = uris; uri && *uri; ++uri) {
    if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
      host_add_dropped_file(path);
      g_free(path);
    }
  }
  g_strfreev(uris);
}

// Converts a device-pixel rectangle to window units: the origin rounds down and the extent rounds
// up with one unit more, so partial units at both ends are redrawn. Example: scale 2, left 3,
// right 8 gives x 1 and width 4.
void present(const Rect& area) {
  gtk_widget_queue_draw_area(gs.area, area.left / gs.scale, area.top / gs.scale,
                             (area.right - area.left + gs.scale - 1) / gs.scale + 1,
                             (area.bottom - area.top + gs.scale - 1) / gs.scale + 1);
}

// Returning G_SOURCE_REMOVE makes the timer fire once, after which GLib removes it; next_input
// therefore removes the timer only when it has not fired.
gboolean on_timeout(gpointer fired) {
  *static_cast<bool*>(fired) = true;
  return G_SOURCE_REMOVE;
}

// For poll, track or no ticks, events already ready are dispatched without blocking until one
// queues input. Otherwise, with the queue empty, the loop blocks until input arrives or a timer of
// ticks sixtieths of a second fires; for example 3 ticks waits 50 ms.
bool next_input(host_input* input, host_wait how, uint32_t ticks) {
  if (how == host_wait::poll || how == host_wait::track || ticks == 0) {
    while (gs.pending.empty() && g_main_context_iteration(nullptr, FALSE)) {
    }
  } else if (gs.pending.empty()) {
    bool fired = false;
    guint interval = guint(std::min<uint64_t>(uint64_t(ticks) * 1000 / 60, G_MAXUINT));
    guint timer = g_timeout_add(std::max(interval, 1u), on_timeout, &fired);
    while (gs.pending.empty() && !fired) g_main_context_iteration(nullptr, TRUE);
    if (!fired) g_source_remove(timer);
  }
  if (gs.pending.empty()) return false;
  *input = gs.pending.front();
  gs.pending.pop_front();
  return true;
}

// Sixtieths of a second since gtk_host_open, from GLib's monotonic microseconds.
uint64_t ticks() { return uint64_t(g_get_monotonic_time() - gs.start_us) * 60 / 1'000'000; }

// Image pixels are read as 0xAARRGGBB, with alpha in the top byte. Premultiplying rounds to
// nearest: a channel of 200 with alpha 128 gives (25600 + 127) / 255 = 100. The old cursor is
// released only after the new one is set.
void show_cursor(const host_cursor_image& image) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
  uint8_t* rows = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(rows + y * stride);
    for (int x = 0; x < image.width; ++x) {
      // Cairo wants colour premultiplied by alpha.
      uint32_t p = image.pixels[y * image.width + x], a = p >> 24;
      auto channel = [&](int shift) { return (((p >> shift) & 0xFF) * a + 127) / 255 << shift; };
      row[x] = (a << 24) | channel(16) | channel(8) | channel(0);
    }
  }
  cairo_surface_mark_dirty(surface);
  GdkCursor* cursor = gdk_cursor_new_from_surface(gdk_display_get_default(), surface, image.hot_spot.h, image.hot_spot.v);
  cairo_surface_destroy(surface);
  gdk_window_set_cursor(gtk_widget_get_window(gs.area), cursor);
  if (gs.cursor) g_object_unref(gs.cursor);
  gs.cursor = cursor;
}

void beep() { gtk_widget_error_bell(gs.window); }

// Accepts only 8-bit samples with at least three channels and sides from 1 to 32767; any alpha is
// dropped and pixels pack as 0x00RRGGBB. On false the image is left untouched.
bool clipboard_image(host_image* image) {
  GdkPixbuf* pixbuf = gtk_clipboard_wait_for_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  if (!pixbuf) return false;
  int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
  int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
  bool usable = width > 0 && height > 0 && width <= 32767 && height <= 32767 && channels >= 3 &&
                gdk_pixbuf_get_bits_per_sample(pixbuf) == 8;
  if (usable) {
    const guint8* rows = gdk_pixbuf_read_pixels(pixbuf);
    image->width = int16_t(width);
    image->height = int16_t(height);
    image->pixels.resize(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
      const guint8* p = rows + size_t(y) * stride;
      for (int x = 0; x < width; ++x, p += channels) {
        image->pixels[size_t(y) * width + x] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
      }
    }
  }
  g_object_unref(pixbuf);
  return usable;
}

// Expects width times height pixels in row order. Each row starts at the pixbuf's rowstride, which
// can exceed width times 3.
void set_clipboard_image(const host_image& image) {
  if (image.width <= 0 || image.height <= 0) return;
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, image.width, image.height);
  if (!pixbuf) return;
  guint8* rows = gdk_pixbuf_get_pixels(pixbuf);
  int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < image.height; ++y) {
    guint8* p = rows + size_t(y) * stride;
    for (int x = 0; x < image.width; ++x, p += 3) {
      uint32_t pixel = image.pixels[size_t(y) * image.width + x];
      p[0] = uint8_t(pixel >> 16);
      p[1] = uint8_t(pixel >> 8);
      p[2] = uint8_t(pixel);
    }
  }
  gtk_clipboard_set_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), pixbuf);
  g_object_unref(pixbuf);
}

// Converts a GTK millisecond setting to ticks, a negative value taken as 0. Example: a 400 ms
// double-click time gives 24 ticks; a 1200 ms blink time gives 72 / 2 = 36.
uint32_t setting_ticks(const char* name, int divisor) {
  gint ms = 0;
  g_object_get(gtk_settings_get_default(), name, &ms, nullptr);
  return uint32_t(std::max(ms, 0)) * 60 / 1000 / divisor;
}

uint32_t double_click_ticks() { return setting_ticks("gtk-double-click-time", 1); }
// GTK's blink time is a whole cycle, the caret time one half of it.
uint32_t caret_ticks() { return setting_ticks("gtk-cursor-blink-time", 2); }

// Rect takes top, left, bottom, right; the window's position and size are scaled to device pixels
// and clamped to int16_t.
void frame(host_frame* frame) {
  gint x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(GTK_WINDOW(gs.window), &x, &y);
  gtk_window_get_size(GTK_WINDOW(gs.window), &width, &height);
  auto clamped = [](gint v) { return int16_t(std::clamp(v * gs.scale, -32768, 32767)); };
  frame->rect = {clamped(y), clamped(x), clamped(y + height), clamped(x + width)};
  GdkWindow* window = gtk_widget_get_window(gs.window);
  const GdkWindowState state = window ? gdk_window_get_state(window) : GdkWindowState(0);
  frame->minimised = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  frame->maximised = (state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
}

// The reverse of frame: device pixels are divided by the scale, and the size is kept at least one
// unit.
void place_frame(const Rect& rect) {
  gtk_window_move(GTK_WINDOW(gs.window), rect.left / gs.scale, rect.top / gs.scale);
  gtk_window_resize(GTK_WINDOW(gs.window), std::max(1, (rect.right - rect.left) / gs.scale),
                    std::max(1, (rect.bottom - rect.top) / gs.scale));
}

void maximise_frame() { gtk_window_maximize(GTK_WINDOW(gs.window)); }

constexpr host_ops gtk_ops = {
    "gtk", present, next_input, ticks, show_cursor, beep, clipboard_image, set_clipboard_image,
    double_click_ticks, caret_ticks, frame, place_frame, maximise_frame,
};
}  // namespace

// Returns nullptr with the reason in error when GTK cannot start. The scale is read from the new
// window and the default size divides the screen by it, so one screen pixel is one device pixel.
const host_ops* gtk_host_open(const char* title, std::string* error) {
  if (!gtk_init_check(nullptr, nullptr)) {
    *error = "cannot open the display";
    return nullptr;
  }
  gs = gtk_state();
  gs.start_us = g_get_monotonic_time();
  gs.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(gs.window), title);
  gs.scale = std::max(1, gtk_widget_get_scale_factor(gs.window));
  const screen_buffer& screen = the_screen();
  gtk_window_set_default_size(GTK_WINDOW(gs.window), screen.width / gs.scale, screen.height / gs.scale);

  gs.area = gtk_drawing_area_new();
  gtk_widget_set_can_focus(gs.area, TRUE);
  gtk_widget_add_events(gs.area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
  gtk_container_add(GTK_CONTAINER(gs.window), gs.area);
  // Drops of URI lists are accepted as copies; on_drop passes each local file path to
  // host_add_dropped_file.
  gtk_drag_dest_set(gs.area, GTK_DEST_DEFAULT_ALL, nullptr, 0, GDK_ACTION_COPY);
  gtk_drag_dest_add_uri_targets(gs.area);

  g_signal_connect(gs.area, "draw", G_CALLBACK(on_draw), nullptr);
  g_signal_connect(gs.area, "button-press-event", G_CALLBACK(on_button), nullptr);
  g_signal_connect(gs.area, "button-release-event", G_CALLBACK(on_button), nullptr);
  g_signal_connect(gs.area, "motion-notify-event", G_CALLBACK(on_motion), nullptr);
  g_signal_connect(gs.area, "size-allocate", G_CALLBACK(on_size_allocate), nullptr);
  g_signal_connect(gs.area, "drag-data-received", G_CALLBACK(on_drop), nullptr);
  // Keys and focus are connected on the window, while pointer events are connected on the drawing
  // area, whose coordinates are the ones the screen uses.
  g_signal_connect(gs.window, "key-press-event", G_CALLBACK(on_key), nullptr);
  g_signal_connect(gs.window, "key-release-event", G_CALLBACK(on_key), nullptr);
  g_signal_connect(gs.window, "focus-in-event", G_CALLBACK(on_focus), nullptr);
  g_signal_connect(gs.window, "focus-out-event", G_CALLBACK(on_focus), nullptr);
  g_signal_connect(gs.window, "delete-event", G_CALLBACK(on_delete), nullptr);
  gtk_widget_show_all(gs.window);
  gtk_widget_grab_focus(gs.area);
  return &gtk_ops;
}

// Releases the cursor and window, dispatches the events still pending, then resets gs so a later
// open starts fresh.
void gtk_host_close() {
  if (gs.cursor) g_object_unref(gs.cursor);
  if (gs.window) gtk_widget_destroy(gs.window);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  gs = gtk_state();
}
