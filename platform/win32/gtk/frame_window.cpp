/*
 * Provides the frame window's services on the GTK host, where the frame is the toplevel window
 * whose title equals the string table's frame title. The single-instance listener is added to
 * GLib's main loop. Each time it becomes readable, waiting connections are served, and a valid
 * request deiconifies and presents the frame.
 */
#include "platform/win32/gtk/frame_window.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cstring>

#include "platform/win32/single_instance.h"
#include "platform/win32/string_table.h"

namespace {
GtkWindow* find_frame() {
  GtkWindow* frame = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    GtkWindow* window = GTK_WINDOW(item->data);
    const char* title = gtk_window_get_title(window);
    // When several toplevels share the title, the last one in the list is the one returned.
    if (title && std::strcmp(title, load_string(text_frame_title)) == 0) frame = window;
  }
  g_list_free(windows);
  return frame;
}

gboolean single_instance_ready(gint, GIOCondition, gpointer) {
  serve_single_instance(bring_frame_to_front);
  // Returning G_SOURCE_CONTINUE keeps the watch installed for later requests.
  return G_SOURCE_CONTINUE;
}
}  // namespace

void bring_frame_to_front() {
  GtkWindow* frame = find_frame();
  if (frame == nullptr) return;
  gtk_window_deiconify(frame);
  gtk_window_present(frame);
}

void watch_single_instance() {
  const int socket = single_instance_socket();
  // With no listener (-1) nothing is watched, and later copies' requests go unanswered.
  if (socket >= 0) g_unix_fd_add(socket, G_IO_IN, single_instance_ready, nullptr);
}

int display_depth() {
  GdkScreen* screen = gdk_screen_get_default();
  if (screen == nullptr) return 0;
  GdkVisual* visual = gdk_screen_get_system_visual(screen);
  // Returns 0 when there is no default screen or no system visual.
  return visual ? gdk_visual_get_depth(visual) : 0;
}

void show_initialization_error(const char* caption, const char* text) {
  GtkWidget* box = gtk_message_dialog_new(find_frame(), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", text);
  gtk_window_set_title(GTK_WINDOW(box), caption);
  // Blocks until the OK button closes the box; the box is destroyed afterwards.
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
}

bool pen_attached() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return false;
  GList* pens = gdk_seat_get_slaves(gdk_display_get_default_seat(display), GDK_SEAT_CAPABILITY_TABLET_STYLUS);
  const bool attached = pens != nullptr;
  g_list_free(pens);
  return attached;
}
