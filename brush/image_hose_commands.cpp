/*
 * Loads an image as the hose or builds a new hose image from layer items, and registers the menu
 * commands and hooks that reach them. A loaded image is described by its note text when
 * parse_hose_description accepts it; otherwise ask_hose_items runs the item dialog and
 * accept_hose_items checks its numbers. take_hose_image works on a copy of image_hose, installs it
 * with fresh row buffers only on success, and disposes the image on any failure. make_image_hose
 * collects the items into collected_items, copies each image into a grid cell of a new document,
 * and writes a one-dimensional description into its note text.
 */
#include "brush/image_hose_commands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "brush/brush_settings.h"
#include "brush/stroke_state.h"
#include "fileformats/document_files.h"
#include "floaters/selection_changes.h"
#include "imagestore/image/image_record.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "shell/dialog_helpers.h"
#include "shell/menu_command_registry.h"
#include "shell/menus/adjust_menus.h"
#include "shell/resource_ids.h"
#include "shell/messages.h"
#include "shell/new_items.h"
#include "toolbox/cursors.h"
#include "toolbox/dialogs.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/standard_file.h"
#include "toolbox/text_utils.h"

namespace {

constexpr int16_t group_among_items_message = 352;
constexpr int16_t out_of_memory = 11;
constexpr int32_t most_items_a_rank = 1000;
constexpr Point open_dialog_place{80, 80};

// Items 3 and 4 hold the item width and height, item 5 the dimensions, and items 6 to 8 the three
// counts.
enum : int16_t { ok_item = 1, cancel_item = 2, width_item = 3, first_count_item = 6 };

// The number item that a click on a label selects.
struct label_target {
  int16_t label;
  int16_t number;
};
// Clicking one of these labels selects the text of the number item it stands beside.
constexpr label_target label_targets[] = {{10, 3}, {12, 3}, {11, 4}, {13, 4}, {14, 5}, {15, 6},
                                          {16, 6}, {17, 7}, {18, 7}, {19, 8}, {20, 8}};

void set_number(DialogPtr dialog, int16_t item, int32_t value) {
  Str255 text;
  NumToString(value, text);
  SetDialogItemText(dialog_item_handle(dialog, item), text);
}

int32_t number_of(DialogPtr dialog, int16_t item) {
  Str255 text;
  GetDialogItemText(dialog_item_handle(dialog, item), text);
  // Starts at 0, which accept_hose_items rejects for a size, dimensions or count.
  int32_t value = 0;
  StringToNum(text, &value);
  return value;
}

// Dialog 160; false when cancelled or the dialog cannot be made (message 11).
bool ask_hose_items(const image_record* image, image_hose_state* hose) {
  DialogPtr dialog = GetNewDialog(hose_item_dialog_id, nullptr, in_front_of_all);
  if (!dialog) {
    report_error(out_of_memory);
    return false;
  }
  set_number(dialog, width_item, image->width);
  set_number(dialog, width_item + 1, image->height);
  // Dimensions and the three counts start at 1, so the image as one whole item is the first
  // suggestion.
  for (int16_t item = width_item + 2; item <= first_count_item + 2; ++item) set_number(dialog, item, 1);
  SelectDialogItemText(dialog, width_item, 0, 32767);
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  bool accepted = false;
  for (;;) {
    int16_t hit = 0;
    ModalDialog(nullptr, &hit);
    if (hit == cancel_item) break;
    // A label click only moves the selection; the dialog keeps running.
    for (const label_target& t : label_targets)
      if (t.label == hit) SelectDialogItemText(dialog, t.number, 0, 32767);
    if (hit != ok_item) continue;
    const hose_item_answers answers = {number_of(dialog, width_item), number_of(dialog, width_item + 1),
                                       number_of(dialog, width_item + 2),
                                       {number_of(dialog, first_count_item), number_of(dialog, first_count_item + 1),
                                        number_of(dialog, first_count_item + 2)}};
    if (accept_hose_items(answers, image->width, image->height, hose)) {
      accepted = true;
      break;
    }
    // Rejected numbers beep and leave the dialog open for correction; only Cancel ends it without
    // a hose.
    SysBeep(1);
  }
  DisposeDialog(dialog);
  return accepted;
}

// The note text as a string, whatever the block holds.
bool note_describes_hose(const image_record* image, image_hose_state* hose) {
  if (image->header.note_text == nullptr) return false;
  char text[note_text_bytes + 1];
  // The fixed note block is copied and terminated, so the parser reads a string even when the
  // block has no terminator.
  std::memcpy(text, image->header.note_text, note_text_bytes);
  text[note_text_bytes] = '\0';
  return parse_hose_description(text, image->width, image->height, hose);
}

void write_description(cruiser* item, const image_hose_state& hose) {
  allocate_note_text(item);
  // Without a note block nothing is written, and the hose is still used.
  if (item->note_text == nullptr) return;
  char text[note_text_bytes];
  format_hose_description(text, &hose);
  std::memcpy(item->note_text, text, note_text_bytes);
}

uint32_t* new_item_row(int16_t width) { return reinterpret_cast<uint32_t*>(NewPtr(Size(width) * 4)); }

void free_rows(image_hose_state& hose) {
  // Both pointers are cleared so a second call, or release_image_hose after a failed take, frees
  // nothing twice.
  if (hose.item_row) DisposePtr(reinterpret_cast<Ptr>(hose.item_row));
  if (hose.target_row) DisposePtr(reinterpret_cast<Ptr>(hose.target_row));
  hose.item_row = hose.target_row = nullptr;
}

bool hose_needed_and_missing() {
  return (current_pen.dab_flags & dab_image_hose) && image_hose.image == nullptr;
}

// The items make_image_hose lays out: a group's children, or the selected items.
std::vector<cruiser*> collected_items;

void collect_item(cruiser* item) { collected_items.push_back(item); }

void copy_item_into(image_record* hose_image, image_record* item, int16_t top, int16_t left, uint32_t* row) {
  // Each item row goes through the caller's row buffer, which must hold the item's width in
  // pixels.
  for (int16_t y = 0; y < item->height; ++y) {
    read_pixel_row(&item->image_grid, y, 0, item->width, row);
    write_pixel_row(&hose_image->image_grid, int16_t(top + y), left, item->width, row);
  }
}

}  // namespace

bool accept_hose_items(const hose_item_answers& a, int16_t image_width, int16_t image_height,
                       image_hose_state* hose) {
  // Items must tile the image exactly: 30 wide fits 120 but not 130.
  if (a.width < 1 || a.height < 1 || image_width % a.width != 0 || image_height % a.height != 0) return false;
  if (a.dimensions < 1 || a.dimensions > 3) return false;
  for (int32_t count : a.counts)
    if (count < 1 || count > most_items_a_rank) return false;
  // Counts may reach 1000 each, so the product of three is taken in 64 bits.
  const int64_t cells = int64_t(image_width / a.width) * (image_height / a.height);
  int64_t items = 1;
  // Only the counts of the chosen dimensions are multiplied; the others are stored as 1.
  for (int32_t k = 0; k < a.dimensions; ++k) items *= a.counts[k];
  if (items > cells) return false;
  hose->item_width = int16_t(a.width);
  hose->item_height = int16_t(a.height);
  hose->dimensions = int16_t(a.dimensions);
  for (int32_t k = 0; k < 3; ++k) hose->counts[k] = int16_t(k < a.dimensions ? a.counts[k] : 1);
  hose->columns = int16_t(image_width / a.width);
  hose->rows = int16_t(image_height / a.height);
  return true;
}

void release_image_hose() {
  if (image_hose.image) dispose_image_record(image_hose.image);
  image_hose.image = nullptr;
  free_rows(image_hose);
}

bool take_hose_image(image_record* image) {
  // Work is done on a copy, so the hose in use stays intact until every step has succeeded.
  image_hose_state candidate = image_hose;
  const bool described = note_describes_hose(image, &candidate);
  // The dialog is asked only when the note text does not describe the image; on cancel this
  // function disposes the image it was given.
  if (!described && !ask_hose_items(image, &candidate)) {
    dispose_image_record(image);
    return false;
  }
  candidate.item_row = new_item_row(candidate.item_width);
  candidate.target_row = new_item_row(candidate.item_width);
  if (!candidate.item_row || !candidate.target_row) {
    free_rows(candidate);
    dispose_image_record(image);
    report_error(out_of_memory);
    return false;
  }
  // A description from the dialog is written into the note text, so the same image is accepted
  // without the dialog next time.
  if (!described) write_description(&image->header, candidate);
  // The old hose is released only after the new image and rows are ready.
  release_image_hose();
  candidate.image = image;
  // Sequential choice starts again from the first item of each dimension.
  candidate.sequence[0] = candidate.sequence[1] = candidate.sequence[2] = 0;
  image_hose = candidate;
  return true;
}

void load_image_hose() {
  SFReply reply{};
  // Passing -1 as the type count shows every file type.
  SFGetFile(open_dialog_place, nullptr, nullptr, -1, nullptr, nullptr, &reply);
  if (!reply.good) return;
  image_name_info spec{};
  spec.volume = reply.vRefNum;
  // Copies the Pascal string together with its length byte.
  std::memcpy(spec.name, reply.fName, size_t(reply.fName[0]) + 1);
  image_record* image = nullptr;
  int16_t kind = 0;
  // A failed read leaves the hose in use unchanged.
  if (!read_image_by_type(&spec, false, true, &image, &kind) || image == nullptr) return;
  take_hose_image(image);
}

bool make_image_hose(cruiser* item) {
  image_record* document = current_document;
  if (item == nullptr || document == nullptr) return false;
  collected_items.clear();
  if (is_group(item)) {
    // The children form a ring whose head is the group's own node; the walk stops on returning to
    // it.
    for (ring_node* node = item->children.next; node && node != &item->children; node = node->next)
      collected_items.push_back(cruiser_of(node));
  } else {
    for_each_selected_layer_in(&document->header, collect_item);
  }
  // Moves the items out and empties the shared vector, so no pointers are left in it after the
  // call.
  const std::vector<cruiser*> items = std::move(collected_items);
  collected_items = {};
  if (items.empty()) return false;
  int16_t width = 0, height = 0;
  for (cruiser* child : items) {
    if (is_group(child)) {
      report_error(group_among_items_message);
      return false;
    }
    // Items other than images are skipped for sizing, so each cell is as large as the largest
    // image.
    if (child->kind != cruiser_image) continue;
    width = std::max(width, image_of(child)->width);
    height = std::max(height, image_of(child)->height);
  }
  // False when none of the items is an image.
  if (width < 1 || height < 1) return false;
  const int16_t n = int16_t(items.size());
  int16_t rows = 1, columns = 1;
  hose_grid_shape(n, &rows, &columns);
  // The hose image's size must fit the 16-bit coordinates of an image.
  if (int32_t(height) * rows > 32767 || int32_t(width) * columns > 32767) {
    report_error(out_of_memory);
    return false;
  }
  stroke_neighbours.show_busy_cursor();
  image_name_info name = {};
  new_item_name(name.name);
  GetVol(nullptr, &name.volume);
  image_record* hose_image = new_image(int16_t(height * rows), int16_t(width * columns), &name);
  uint32_t* row = new_item_row(width);
  if (!hose_image || !row) {
    if (hose_image) dispose_image_record(hose_image);
    if (row) DisposePtr(reinterpret_cast<Ptr>(row));
    report_error(out_of_memory);
    return false;
  }
  // The whole image is filled with this pixel value first, so any area no item covers holds it.
  fill_image_rect(hose_image, Rect{0, 0, hose_image->height, hose_image->width}, 0xFF000000u, true, false);
  int16_t cell = 0;
  // Items are placed in the reverse of their collected order, one cell each, left to right and top
  // to bottom.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if ((*it)->kind != cruiser_image) continue;
    image_record* child = image_of(*it);
    // Smaller items are centred in their cell: a 20-high item in 40-high cells starts 10 rows
    // down.
    const int16_t top = int16_t((cell / columns) * height + (height - child->height) / 2);
    const int16_t left = int16_t((cell % columns) * width + (width - child->width) / 2);
    copy_item_into(hose_image, child, top, left, row);
    ++cell;
  }
  DisposePtr(reinterpret_cast<Ptr>(row));
  image_hose_state described = {};
  described.dimensions = 1;
  described.counts[0] = n;
  described.item_height = height;
  described.item_width = width;
  // The description names n items in one dimension, with the cell size as the item size.
  write_description(&hose_image->header, described);
  // Returns false without further steps when the window cannot be opened.
  if (!open_image_window(hose_image)) return false;
  hose_image->changed = 1;
  update_floater_controls(1);
  return true;
}

namespace {
void load_hose_command(int16_t, EventModifiers) { load_image_hose(); }
bool has_current_item() { return current_document != nullptr && current_document->current_item != nullptr; }
void make_hose_command(int16_t, EventModifiers) {
  if (make_image_hose(current_document->current_item)) adjust_menus();
}
constexpr menu_command_entry commands[] = {
    {image_hose_menu, 3, 3, nullptr, load_hose_command},
    {image_hose_menu, 4, 4, has_current_item, make_hose_command},
};
}  // namespace

void install_image_hose() {
  register_menu_commands(commands);
  // Adapts paint_hose_item to the hook, always advancing the sequential counters.
  stroke_neighbours.paint_hose_item = [](image_record* image, const Fixed position[2], Fixed s1, Fixed s2, Fixed s3,
                                         Rect* rect) { return paint_hose_item(image, position, s1, s2, s3, rect, true); };
  document_hooks.needs_image_hose = hose_needed_and_missing;
  document_hooks.load_image_hose = load_image_hose;
}
