// Document windows: one window for every image document the user sees, driven through a
// document_window object (class 8). New untitled documents, windows for images made elsewhere,
// the current document and the active content window, closing, and the slots of class 8.
//
// Window geometry (local): 15-pixel scroll-bar strips along the right and bottom; the three
// bottom mode buttons left of the horizontal bar, the three top ones above the vertical bar.
#pragma once

#include <cstdint>
#include <vector>

#include "imagestore/image/image_record.h"
#include "shell/main_loop/window_objects.h"
#include "toolbox/events/events.h"

struct document_window : window_object {
  image_record* image;
};

constexpr int16_t scroll_bar_strip = 15;
constexpr int16_t window_order_capacity = 256;

// String list 1: the base name of new documents, the messages of a failed window and image.
enum : int16_t { untitled_text = 6, no_memory_message = 11, no_image_memory_message = 73 };

extern WindowPtr current_document_window;
extern WindowPtr active_content_window;
// Every open document in order of opening; a document may be on it without a window.
extern std::vector<image_record*> document_ring;
// The documents with windows, in order of opening; none after the last.
extern image_record* window_order_list[window_order_capacity];

// Installs the class-8 slots with the window objects; call once at start-up.
void install_document_windows();
// The script's save-pixels for documents.
void install_document_script_resolver();

// The File menu's New: a document of the size, filled with the opaque paper colour, in a window.
bool new_image_document(int16_t width, int16_t height, double resolution, int16_t width_unit, int16_t height_unit,
                        int16_t resolution_unit, uint32_t paper_colour);
// Opens the window of an image that has none and makes it current; on failure the image is disposed.
bool open_image_window(image_record* image);
void set_current_document(image_record* image, WindowPtr window);
// Brings the image's window to the front (behind the floating windows) and makes it current.
void make_document_current(image_record* image);
// The Close command on the current document; false when nothing was closed.
bool close_document();
// Closes a given document that has a window.
bool close_image_document(image_record* image);
// Clear, Backspace and Delete: the selection's pixels become the paper colour.
void erase_selection_contents(image_record* image);
// Sets the current document's zoom about a local point (none: the port's centre).
void set_zoom(int16_t level, const EventRecord* event);

// A drag started by a click that the mouse-up has not ended.
bool any_modal_state();
void handle_window_activate(window_object* object, EventRecord* event);
void select_document_window(WindowPtr window);
void draw_window_mode_buttons(WindowPtr window);
// Canvas > Edit Mask and the mode button: the current layer item (or the image) switches
// between editing its colours and its mask, with the menu's check mark.
void toggle_mask_editing(WindowPtr window, image_record* image);
void paint_view_margins(image_record* image);
void draw_selected_item_frames(image_record* image);
// Clicks of the current document window outside its content: mode buttons and scroll bars.
void document_frame_click(EventRecord* event);
void invalidate_all_documents();
void end_straight_line_mode();

// The document of a window, or none.
image_record* document_of_window(WindowPtr window);
// The content: the port less the scroll-bar strips (none in full screen).
Rect document_content_rect(WindowPtr window, bool always_less_bars);

// The grabber: a drag that scrolls the view by hand, and centring the image in the view.
void begin_grabber_drag(EventRecord* event);
bool grabber_drag_active();
void grabber_drag_idle();
void end_grabber_drag();
void center_view();

// The layer-outline display flag: the frames of selected items are drawn while it is set.
extern uint8_t show_layer_outlines;
