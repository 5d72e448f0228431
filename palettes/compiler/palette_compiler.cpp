// Compiling artwork documents into palettes: the list of documents, each document's header
// (which palette and page it is), and the walk over its layer items, whose notes make the
// objects.
#include "palettes/compiler/palette_compiler.h"

#include <algorithm>
#include <cstring>

#include "floaters/selection_changes.h"
#include "imagestore/image/image_record.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/windows/document_windows.h"
#include "palettes/compiler/compiler_state.h"
#include "palettes/compiler/note_language.h"
#include "palettes/compiler/object_building.h"
#include "palettes/control_tables.h"
#include "palettes/palette_build.h"
#include "palettes/palette_places.h"
#include "palettes/palette_windows.h"
#include "palettes/record_walks.h"
#include "palettes/soft_shadows.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/scene_record.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "shell/rects.h"
#include "shell/settings_dialogs/preference_dialogs.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/text_utils.h"

namespace {

// Pascal string with length byte 4. A document whose state part of the name equals it is the
// palette's main page.
constexpr unsigned char main_state_name[] = "\x04Main";

void set_name(unsigned char* name, ConstStr255Param from) {
  // Names are clipped to 63 characters, so the destination needs 64 bytes. Example: a 70-character
  // name is stored as its first 63.
  name[0] = from[0] < 63 ? from[0] : 63;
  std::memcpy(name + 1, from + 1, name[0]);
}

bool has_layer_items(image_record* document) { return !ring_is_empty(&document->header.children); }

// The buttons of the closed group hold their frame and their soft shadow.
void close_radio_group() {
  // Only the buttons whose ids fall in the group's range are widened. Example: first_button 10
  // with button_count 3 covers ids 10, 11 and 12.
  radio_group_record* group = compiler.group;
  if (group == nullptr) return;
  const record_ring& objects = compiler.state ? compiler.state->objects : compiler.palette->objects;
  // The low byte of the flags is the frame margin set by a selection square; it is 0 when none was
  // given.
  const int16_t frame = int16_t(group->flags & 0xFF);
  const int16_t* s = palette_interface.shadow[0];
  for_each_record<palette_object>(objects, [&](palette_object* object) {
    if (object->id < group->first_button || object->id >= group->first_button + group->button_count) return;
    Rect framed = object->hit_rect, shadow;
    // A negative inset grows the hit rect outward by the frame on every side.
    inset_rect_by(&framed, int16_t(-frame), int16_t(-frame));
    shadow_extent(&object->hit_rect, s[0], s[1], s[2], &shadow);
    union_rect_into(framed, &object->draw_rect);
    union_rect_into(shadow, &object->draw_rect);
  });
  // The group is forgotten, so the next radio group note opens a new one.
  compiler.group = nullptr;
}

// A group's own note, as typed, closes what it opened: "rb" its radio group, "bg" the
// two-state mode, "dr" its drawer.
void close_group(const cruiser* group) {
  const StringPtr note = group->note_text;
  // Only the first two characters of the note decide; a shorter note closes nothing.
  if (note == nullptr || note[0] < 2) return;
  if (note[1] == 'r' && note[2] == 'b' && compiler.palette != nullptr) close_radio_group();
  if (note[1] == 'b' && note[2] == 'g') compiler.two_state_mode = false;
  if (note[1] == 'd' && note[2] == 'r') compiler.drawer = nullptr;
}

WindowPtr open_compiled_palette_window(palette_record* palette) {
  // The top-left cascades by palette number (palette 2 starts at 108, 108) unless a stored layout
  // place replaces it. The size always comes from the palette's width and open height.
  Rect place = {int16_t(60 + 24 * palette->number), int16_t(60 + 24 * palette->number), 0, 0};
  get_layout_palette_place(palette->number, &place);
  const Rect bounds = {place.top, place.left, int16_t(place.top + palette->open_height),
                       int16_t(place.left + palette->width)};
  // The palette record rides in the window's reference constant.
  return NewCWindow(nullptr, &bounds, palette->name, true, paletteZoomProc, in_front_of_all, true,
                    reinterpret_cast<SRefCon>(palette));
}

palette_record* new_palette_record(ConstStr255Param name, image_record* document, int16_t number, int16_t closed_size) {
  // The block is zeroed, so every field not set below starts at 0 or null.
  auto* palette = reinterpret_cast<palette_record*>(NewPtrClear(sizeof(palette_record)));
  if (palette == nullptr) return compiler_out_of_memory("no memory for palette record"), nullptr;
  for (record_ring* ring : {&palette->objects, &palette->states, &palette->radio_groups}) ring_init(&ring->head);
  palette->number = number;
  set_name(palette->name, name);
  palette->width = document->width;
  palette->open_height = document->height;
  palette->closed_height = closed_size;
  palette->window = open_compiled_palette_window(palette);
  palette_window_object* object = palette->window ? attach_palette_window_object(palette) : nullptr;
  // If the window or its object cannot be made, both the window and the block are freed, so no
  // half-built palette stays linked.
  if (object == nullptr) {
    if (palette->window != nullptr) DisposeWindow(palette->window);
    DisposePtr(Ptr(palette));
    return compiler_out_of_memory("no memory for palette record"), nullptr;
  }
  object->shown = 1;
  // The palette ring is set up on first use.
  if (!palette_ring_made()) ring_init(&palette_ring);
  // Inserting after the head's prev appends, so the log and the packer meet palettes in the order
  // they were made.
  ring_insert_after(palette_ring.prev, &palette->links);
  palette_tables.palette_by_number[number] = palette;
  return palette;
}

}  // namespace

// A palette found by name must keep its number. For state 0, the main page, its own page is
// emptied and resized to the document; for another state it is left as it is. The palette becomes
// current with no state and is marked for packing.
palette_record* find_or_make_palette_record(ConstStr255Param name, image_record* document, int16_t palette_number,
                                            int16_t state_number, int16_t closed_size) {
  palette_record* palette = find_palette_by_name(name);
  if (palette != nullptr) {
    if (palette->number != palette_number) return compiler_message("palette names and numbers don't match"), nullptr;
    if (state_number == 0) {
      empty_page(palette->radio_groups, palette->objects);
      palette->width = document->width;
      palette->open_height = document->height;
    }
  } else {
    palette = new_palette_record(name, document, palette_number, closed_size);
    if (palette == nullptr) return nullptr;
  }
  compiler.palette = palette;
  // With no current state, objects go to the palette's own page until find_or_make_state_record
  // sets one.
  compiler.state = nullptr;
  palette->current_state = state_number;
  palette->current = nullptr;
  palette->build_mark = 1;
  return palette;
}

// This relies on find_or_make_palette_record having just made the palette current. A state found
// again keeps its sizes and loses only its radio groups and objects.
state_record* find_or_make_state_record(ConstStr255Param name, image_record* document, int16_t state_number,
                                        int16_t closed_size) {
  palette_record* palette = compiler.palette;
  state_record* state = find_state_by_name(palette, name);
  if (state != nullptr) {
    if (state->number != state_number) return compiler_message("state replacement number does not match"), nullptr;
    empty_page(state->radio_groups, state->objects);
  } else {
    state = reinterpret_cast<state_record*>(NewPtrClear(sizeof(state_record)));
    if (state == nullptr) return compiler_out_of_memory("no memory for state record"), nullptr;
    append_record(palette->states, &state->links);
    state->number = state_number;
    set_name(state->name, name);
    state->width = document->width;
    state->open_height = document->height;
    state->closed_height = closed_size;
    for (record_ring* ring : {&state->radio_groups, &state->objects}) ring_init(&ring->head);
  }
  state->palette = palette;
  palette->current_state = state_number;
  palette->current = state;
  compiler.state = state;
  return state;
}

void parse_object_commands(cruiser* item) {
  note_settings note;
  switch (read_note(item, &note)) {
    case note_result::object: finish_object_note(item, note); break;
    case note_result::dependence: add_object_dependence(note.dependence, note.object_number, item, note.on); break;
    case note_result::nothing: break;
  }
}

// Children are read from the ring's prev side, last to first. A group's own note is read before
// its children, and the group is closed after them, so what its note opens spans its contents.
void compile_item_tree(cruiser* parent) {
  for (ring_node* node = parent->children.prev; node != &parent->children; node = node->prev) {
    tiles_idle();
    cruiser* item = cruiser_of(node);
    parse_object_commands(item);
    if (!is_group(item)) continue;
    compile_item_tree(item);
    close_group(item);
  }
}

bool compile_palette_file(image_record* document) {
  // Reset for each document, so a failure flagged while walking an earlier document does not fail
  // this one.
  compiler.document_failed = false;
  if (!has_layer_items(document)) return true;
  const unsigned char* name = document->file_name;
  // The name splits at its first dot. Example: "Tools.Main" (10 characters) gives dot 5, palette
  // "Tools", and state length 10-5-1 = 4 from the seventh character.
  uint8_t dot = 0;
  while (dot < name[0] && name[1 + dot] != '.') ++dot;
  if (dot == name[0]) return compiler_message("filename does not match palette naming specifications");
  Str255 palette_name, state_name;
  palette_name[0] = dot;
  std::memcpy(palette_name + 1, name + 1, dot);
  state_name[0] = uint8_t(name[0] - dot - 1);
  std::memcpy(state_name + 1, name + 2 + dot, state_name[0]);
  const StringPtr note = document->header.note_text;
  // Without a header note no palette or state is chosen, and the items go to whatever palette and
  // page the compiler still holds.
  if (note != nullptr && note[0] > 0) {
    const bool main = equal_pstring(state_name, main_state_name);
    palette_header header;
    if (!read_palette_header(note, main, &header)) return false;
    // The main page makes or empties the palette and gives it the closed size. Any other page
    // passes its state number so the palette's own page stays, and the closed size goes to the
    // state record.
    if (main) {
      if (!find_or_make_palette_record(palette_name, document, header.palette, 0, header.closed_size)) return false;
    } else if (!find_or_make_palette_record(palette_name, document, header.palette, header.state, 0) ||
               !find_or_make_state_record(state_name, document, header.state, header.closed_size)) {
      return false;
    }
  }
  // Cleared per document, so an unclosed two-state group cannot carry into the next one.
  compiler.two_state_mode = false;
  compile_item_tree(&document->header);
  if (compiler.palette != nullptr) redraw_control_set(compiler.palette, compiler.palette->current_state, false);
  return !compiler.document_failed;
}

bool compile_listed_file(const listed_document& listed, bool with_window) {
  short folder = 0;
  OSType type = 0;
  Str255 file_name;
  // The listed path must resolve to a folder reference and a file name before the document can be
  // opened.
  if (!file_reference_of_path(listed.path, &folder, &type, file_name)) return false;
  file_spec_record spec{folder, 0, {}};
  std::memcpy(spec.name, file_name, size_t(file_name[0]) + 1);
  image_record* document = scene_hooks.open_image_file(spec, with_window, false);
  if (document == nullptr) return false;
  Str255 document_name;
  // The listed name, clipped to 63 characters, replaces the file name, so compile_palette_file
  // splits the document name and not the name on disk.
  document_name[0] = uint8_t(std::min<size_t>(listed.document_name.size(), 63));
  std::memcpy(document_name + 1, listed.document_name.data(), document_name[0]);
  set_name(document->file_name, document_name);
  if (with_window) update_floater_controls(1);
  const bool compiled = compile_palette_file(document);
  // Read without a window, the record is simply disposed.
  if (!with_window) {
    dispose_image_record(document);
    return compiled;
  }
  // The document was only read: it closes without the question of a Close.
  const bool quiet = alerts_quiet;
  alerts_quiet = true;
  close_image_document(document);
  alerts_quiet = quiet;
  return compiled;
}

bool compile_document_list(const std::vector<listed_document>& documents, bool with_windows, std::string* failed) {
  // Both counts are zeroed, so the alert reports only what this list left unbound.
  unbound_slider_count = 0;
  unbound_popup_count = 0;
  for (const listed_document& document : documents) {
    // The first failure stops the list; later documents are not compiled.
    if (compile_listed_file(document, with_windows)) continue;
    *failed = document.document_name;
    return false;
  }
  if (unbound_slider_count != 0 || unbound_popup_count != 0) {
    Str255 sliders, popups;
    // The two counts fill ^0 and ^1 of the alert, and the other two parameters are empty.
    NumToString(unbound_slider_count, sliders);
    NumToString(unbound_popup_count, popups);
    const unsigned char empty[1] = {0};
    ParamText(sliders, popups, empty, empty);
    show_stop_alert(unbound_controls_alert);
  }
  return true;
}
