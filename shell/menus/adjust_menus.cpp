/*
 * Recomputes each menu item's enabled state, check mark and some texts from the program's current
 * state. adjust_menus reads one snapshot into menu_state and then applies passes in a fixed order:
 * items that hold regardless of a document, then either the pass for no document window or the one
 * for a document window, then floater, scene and texture channel items. After those, any item
 * whose registered command cannot run is dimmed, and the repeat items follow their effects' items.
 * Later passes overwrite earlier ones, so the order decides the outcome.
 */
#include "shell/menus/adjust_menus.h"

#include "imagestore/image/image_record.h"
#include "scene3d/scene.h"
#include "shell/menus/effect_repeat.h"
#include "shell/menus/menu_bar.h"
#include "shell/menus/menu_commands.h"
#include "shell/menus/menu_queries.h"
#include "shell/resource_ids.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"

// adjust_menus tests only for nonzero, so any value other than 0 freezes the menus.
uint8_t menus_frozen = 0;

namespace {

// A menu that GetMenuHandle does not find is skipped silently, so every pass may name menus that
// are not installed.
void set_enabled(int16_t menu, int16_t item, bool on) {
  MenuHandle handle = GetMenuHandle(menu);
  if (!handle) return;
  if (on)
    EnableItem(handle, item);
  else
    DisableItem(handle, item);
}
void enable(int16_t menu, int16_t item) { set_enabled(menu, item, true); }
void disable(int16_t menu, int16_t item) { set_enabled(menu, item, false); }
void enable_range(int16_t menu, int16_t first, int16_t last, bool on) {
  for (int16_t item = first; item <= last; ++item) set_enabled(menu, item, on);
}
void check(int16_t menu, int16_t item, bool on) {
  if (MenuHandle handle = GetMenuHandle(menu)) CheckItem(handle, item, on);
}
void disable_unchecked(int16_t menu, int16_t item) {
  disable(menu, item);
  check(menu, item, false);
}
// Takes the text from string list 600 by index; the string is read even when the menu is missing,
// but set only when it exists.
void set_text_600(int16_t menu, int16_t item, int16_t text) {
  Str255 words;
  GetIndString(words, 600, text);
  if (MenuHandle handle = GetMenuHandle(menu)) SetMenuItemText(handle, item, words);
}

// Reads enableFlags directly: bit 0 is the whole menu and bit n is item n. Items past 31 have no
// bit and count as enabled whenever the menu is. Example: item 3 of an enabled menu is enabled
// only when bit 3 is set.
bool item_enabled(int16_t menu, int16_t item) {
  MenuHandle handle = GetMenuHandle(menu);
  if (!handle || !((*handle)->enableFlags & 1)) return false;
  return item > 31 || ((*handle)->enableFlags >> item) & 1;
}

// One snapshot of what the passes need, taken once so that every pass judges from the same values.
struct menu_state {
  image_record* doc;
  WindowPtr doc_window;
  selection_state selection;
  // Filled only while the selection floats; otherwise these stay zero from the value-initialised
  // record.
  int16_t groups;
  int16_t image_floaters;
  bool several;
  bool clipboard_empty;
  int16_t clipboard;
  int16_t filter_items;  // the filter category items of the effects menu beyond the first
  bool filters;
};

menu_state read_state() {
  // Starting from a zeroed record means that without a document the selection is empty, groups and
  // image_floaters are 0, and several is false.
  menu_state s = {};
  s.doc = current_document;
  s.doc_window = open_document_window();
  if (s.doc) s.selection = menu_neighbours.selection_state_of(s.doc);
  if (s.selection.floating) menu_neighbours.selection_summary(s.doc, &s.groups, &s.image_floaters);
  s.several = s.groups + s.image_floaters > 1;
  s.clipboard = menu_neighbours.clipboard_contents();
  s.clipboard_empty = s.clipboard == clipboard_empty;
  // Example: with the last category at first_filter_category_menu + 3, filter_items is 3, and the
  // effects menu's filter range runs from first_filter_item to first_filter_item + 3.
  s.filter_items = int16_t(menu_neighbours.last_filter_category() - first_filter_category_menu);
  s.filters = menu_neighbours.filter_plugin_count() > 0;
  return s;
}

// Runs first and switches on the menus themselves and items that later passes may dim. Cut is
// dimmed here and comes back only in with_document_window, when there is a selection.
void always(const menu_state& s) {
  for (int16_t menu : {application_menu, edit_menu, canvas_menu, window_menu, colour_menu, papers_menu,
                       gradations_menu, sets_menu, lighting_menu_id, brushes_menu, brush_drawers_menu,
                       image_hose_menu, patterns_menu})
    enable(menu, 0);
  enable(edit_menu, 17);
  enable(window_menu, window_full_screen_item);  // dimmed below without a document window
  // Arrange Palettes and the palettes' own items, dimmed below while there is no such palette.
  for (int16_t item : {2, 10, 11, 12, 13}) enable(window_menu, item);
  // The art materials and brush palettes' pages in windows of their own, dimmed below while
  // not built.
  for (int16_t item : {5, 8}) enable(colour_menu, item);
  // New Set from Image and Reduce to Colour Set: dimmed below without a document or swatches.
  for (int16_t item : {12, 13}) enable(colour_menu, item);
  for (int16_t item : {4, 5}) enable(objects_menu, item);
  for (int16_t item : {1, 2, 3, 5, 6}) enable(brush_drawers_menu, item);
  enable(image_hose_menu, 1);
  // Open Pattern as Image and Open Nozzle as Image: dimmed below while no item is current.
  enable(patterns_menu, 6);
  enable(image_hose_menu, 7);
  disable(edit_menu, edit_cut);
  // Paste into New Image needs an image floater on the clipboard and no document.
  set_enabled(paste_menu, 2, s.clipboard == clipboard_image);
  set_enabled(variants_menu, 1, menu_neighbours.brush_variant_count() > 0);
  // The frisket tool's menus: each item's own command decides (dimmed below when it cannot run).
  for (int16_t item : {1, 3, 4, 5}) enable(frisket_menu, item);
  enable(shapes_menu, 1);
  menu_neighbours.check_color_mode_menu();
  // TWAIN availability is asked once and drives both File items 13 and 14.
  const bool twain = menu_neighbours.twain_available();
  set_enabled(file_menu, 13, twain);
  set_enabled(file_menu, 14, twain);
}

// Close, Save and Save As with a document window. Save and Save As are enabled again here:
// once dimmed without a document, nothing else would bring them back.
void enable_document_file_items() {
  for (int16_t item : {4, 6, 7}) enable(file_menu, item);
}

// Dims what needs an image window and unchecks toggled items, so no check mark outlives the
// window. Paste stays enabled while the clipboard holds something.
void without_document_window(const menu_state& s) {
  for (int16_t item : {1, 2, 4, 6, 7}) disable(canvas_menu, item);
  disable_unchecked(canvas_menu, 9);
  disable_unchecked(canvas_menu, 11);
  enable(canvas_menu, 8);
  for (int16_t item : {5, 6, 8, 10, 11, 12, 14, 15}) disable(edit_menu, item);
  if (s.clipboard_empty) {
    disable(edit_menu, edit_paste);
    disable(paste_menu, 2);
  }
  disable(paste_menu, 1);
  disable(effects_menu, 0);
  disable(brushes_menu, 2);
  disable(variants_menu, 3);
  disable_unchecked(guides_menu, 2);
  disable_unchecked(rulers_menu, 2);
  disable(guides_menu, 1);
  disable(rulers_menu, 1);
  disable(grid_menu, 1);
  sync_grid_menu_text();
  disable(grid_menu, 2);
  // Grid item 2 stays checked by the grid snap setting though dimmed, and item 3 stays available
  // without a window.
  check(grid_menu, 2, menu_neighbours.grid_snap());
  enable(grid_menu, 3);
  disable(papers_menu, 1);
  for (int16_t item : {1, 2, 5}) disable(patterns_menu, item);
  disable(gradations_menu, 1);
  disable(gradations_menu, 2);
  disable(image_hose_menu, 4);
  disable(floaters_menu, 1);
  disable(floaters_menu, 2);
  // scene_items sets these three items again later, by the scene and the front window.
  enable_range(window_menu, 4, 6, false);
}

// The effects by the mask-editing flag, for one floater or the canvas.
void effects_for_one(const menu_state& s) {
  const bool masking = s.doc->mask_editing;
  const cruiser* item = s.doc->current_item;
  const bool image_floater = item && item->kind == cruiser_image;
  // reference_kind is read only through an image floater and counts as 0 otherwise. So item 7 is
  // enabled only for an image floater of kind 0, and items 8 and 9 only for one of nonzero kind.
  const uint8_t reference = image_floater ? reinterpret_cast<const image_record*>(item)->reference_kind : 0;
  enable(edit_menu, 14);
  enable(mask_menu, 2);  // Colour Mask
  enable_range(tone_menu, 1, 2, !masking);
  enable_range(tone_menu, 3, 6, true);
  enable_range(transform_menu, 1, 5, !masking);
  set_enabled(transform_menu, 7, image_floater && reference == 0);
  enable_range(transform_menu, 8, 9, image_floater && reference > 0);
  enable(effects_menu, effects_fill_item);
  enable_range(surface_menu, 1, 5, !masking);
  enable_range(surface_menu, 8, 9, !masking);
  enable(surface_menu, 6);
  enable_range(focus_menu, 1, 4, true);
  disable(image_hose_menu, 4);
  enable(gradations_menu, 2);
  // The range covers first_filter_item and filter_items more items. It is enabled only when filter
  // plugins exist and the mask is not being edited.
  enable_range(effects_menu, first_filter_item, int16_t(first_filter_item + s.filter_items), s.filters && !masking);
  set_enabled(special_menu, 1, !masking);
  enable(special_menu, 2);
  enable_range(special_menu, 3, 4, !masking);  // video-safe colours
}

// The effects for several floaters or a group: none but the group's scale.
void effects_for_several(const menu_state& s) {
  disable(edit_menu, 14);
  enable_range(tone_menu, 1, 6, false);
  enable_range(transform_menu, 1, 9, false);
  // A group alone is still scaled, by one percentage.
  set_enabled(transform_menu, 2, !s.several && !s.doc->mask_editing);
  disable(effects_menu, effects_fill_item);
  enable_range(surface_menu, 1, 9, false);
  enable_range(focus_menu, 1, 4, false);
  enable_range(effects_menu, first_filter_item, int16_t(first_filter_item + s.filter_items), false);
  enable_range(special_menu, 1, 4, false);
  disable(variants_menu, 3);
  disable(gradations_menu, 2);
  // Image hose item 4 is enabled here, the reverse of effects_for_one.
  enable(image_hose_menu, 4);
}

// Expects s.doc to be set whenever a document window is open; the document and its rulers and
// guides are read without a null check on s.doc.
void with_document_window(const menu_state& s) {
  const image_record* doc = s.doc;
  const selection_state& sel = s.selection;
  enable_range(window_menu, 4, 6, true);
  for (int16_t item : {1, 4, 5, 7}) enable(mask_menu, item);  // Auto, Fill, Invert and Feather Mask

  if (!doc->ruler) {
    check(rulers_menu, 2, false);
    disable(canvas_menu, 6);
  } else {
    enable(canvas_menu, 6);
    enable(rulers_menu, 1);
    enable(rulers_menu, 2);
    check(rulers_menu, 2, doc->ruler->snap_to_ticks);
  }
  sync_rulers_menu_text();

  const guide_record* guides = doc->guides;
  // A ring counts as empty when its next link is null or points back to itself. Guides count as
  // absent only when both rings are empty.
  const auto empty = [](const ring_node& ring) { return !ring.next || ring.next == &ring; };
  if (!guides || (empty(guides->rings[vertical_guides]) && empty(guides->rings[horizontal_guides]))) {
    check(guides_menu, 2, false);
    disable(canvas_menu, 7);
  } else {
    enable(canvas_menu, 7);
    enable(guides_menu, 1);
    enable(guides_menu, 2);
    check(guides_menu, 2, guides->snap);
  }
  sync_guides_menu_text();

  for (int16_t item : {1, 4, 8, 11}) enable(canvas_menu, item);
  enable_range(grid_menu, 1, 3, true);
  check(grid_menu, 2, menu_neighbours.grid_snap());
  // Canvas item 2 is dimmed only while a floating selection includes groups.
  set_enabled(canvas_menu, 2, !(sel.floating && s.groups > 0));

  // Without a selection, Deselect takes the friskets text and is enabled only while friskets are
  // hidden, and Float is dimmed. With one, Float's text switches between drop and float by whether
  // the selection floats.
  if (!sel.any) {
    set_text_600(edit_menu, edit_deselect, select_friskets_text);
    set_enabled(edit_menu, edit_deselect,
                menu_neighbours.friskets_hidden(s.doc));
    set_text_600(edit_menu, edit_float, float_selection_text);
    disable(edit_menu, edit_float);
  } else {
    set_text_600(edit_menu, edit_deselect, deselect_text);
    enable(edit_menu, edit_deselect);
    set_text_600(edit_menu, edit_float, sel.floating ? drop_selection_text : float_selection_text);
    enable(edit_menu, edit_float);
  }

  enable(edit_menu, edit_select_all);
  if (!sel.any || !sel.floating) {
    enable(edit_menu, 15);
  } else {
    disable(edit_menu, 15);
    disable(variants_menu, 3);
  }
  // Enabled here, then possibly dimmed again by effects_for_several below.
  enable(edit_menu, 14);
  set_enabled(edit_menu, edit_cut, sel.any && !s.several);
  set_enabled(edit_menu, edit_copy, sel.any && !s.several);
  enable(edit_menu, edit_clear);
  set_enabled(paste_menu, 1, !s.clipboard_empty);
  enable(effects_menu, 0);
  // One floater or the canvas gets enabling effect by effect; several floaters or any group get
  // the reduced set.
  if (!s.several && s.groups == 0)
    effects_for_one(s);
  else
    effects_for_several(s);
  // Resets variants item 3 to enabled, overriding the dimming above and in effects_for_several. It
  // is then dimmed for any selection or floater that is not rectangular.
  enable(variants_menu, 3);
  if ((sel.any || sel.floating) && !sel.rect) disable(variants_menu, 3);
  // Papers, patterns and gradations item 1 and brushes item 2 need a rectangular selection that
  // does not float.
  const bool plain_rect = sel.any && sel.rect && !sel.floating;
  for (auto [menu, item] : {std::pair{papers_menu, 1}, {patterns_menu, 1}, {gradations_menu, 1}, {brushes_menu, 2}})
    set_enabled(menu, int16_t(item), plain_rect);
  enable(patterns_menu, 2);
  if (doc->wrap_on) enable(patterns_menu, 5);
}

void floaters_items(const menu_state& s) {
  disable(floaters_menu, 1);
  // Item 1 needs one floating selection without several floaters; item 2 needs several.
  if (s.selection.any && s.selection.floating && !s.several) enable(floaters_menu, 1);
  set_enabled(floaters_menu, 2, s.several);
}

void zoom_popups(bool on) {
  menu_neighbours.enable_zoom_popups(on);
}

void background_items(const scene_record* scene) {
  // Items 15 and 16 form a show and hide pair: only the one opposite the current shown state is
  // enabled, and both are dimmed without a background image.
  if (!scene->background_image) {
    disable(window_menu, 15);
    disable(window_menu, 16);
  } else {
    set_enabled(window_menu, 15, !scene->background_shown);
    set_enabled(window_menu, 16, scene->background_shown);
  }
}

// Without a scene, the file and window items follow the document window alone and the function
// returns early. With a scene, lighting, import and model items are enabled, and the front window
// chooses between model and document items.
void scene_items(const menu_state& s) {
  scene_record* scene = current_scene();
  const WindowPtr active = front_content_window();
  if (!scene) {
    for (int16_t item : {1, 2, 4, 5}) disable(lighting_menu_id, item);
    disable(file_menu, 10);
    disable(objects_menu, 2);
    if (!s.doc_window) {
      for (int16_t item : {4, 6, 7, 16, 17, 18}) disable(file_menu, item);
      enable_range(window_menu, 4, 6, false);
      zoom_popups(false);
    } else {
      enable_document_file_items();
      enable_range(window_menu, 4, 6, true);
      zoom_popups(true);
    }
    disable(file_menu, 11);
    disable(window_menu, 8);
    disable(import_menu, 1);
    disable(import_menu, 2);
    disable(window_menu, 15);
    disable(window_menu, 16);
    enable(preferences_menu, 4);
    disable_unchecked(canvas_menu, 9);
    return;
  }
  // Save Lighting Set comes back with a model as the other lighting commands do.
  for (int16_t item : {1, 2, 4, 5}) enable(lighting_menu_id, item);
  // File item 4 is enabled with any scene, even when no document window is open.
  enable(file_menu, 4);
  if (s.doc_window) enable_document_file_items();
  const WindowPtr model_window = current_model_window();
  // With the model window in front, the zoom and image window items are dimmed even when a
  // document window is open too.
  if (active && active == model_window) {
    for (int16_t item : {16, 17, 18}) disable(file_menu, item);
    enable_range(window_menu, 4, 6, false);
    zoom_popups(false);
    disable_unchecked(canvas_menu, 9);
    enable(objects_menu, 2);
  } else if (s.doc_window && s.doc_window == active) {
    enable_range(window_menu, 4, 6, true);
    zoom_popups(true);
    // The wireframe item is available only for a document that has a texture slot, and is checked
    // by that slot's flag.
    if (const texture_slot* slot = texture_slot_of(s.doc)) {
      enable(canvas_menu, 9);
      check(canvas_menu, 9, slot->wireframe_shown != 0);
    } else {
      disable_unchecked(canvas_menu, 9);
    }
    disable(objects_menu, 1);
    disable(objects_menu, 2);
  }
  enable(window_menu, 8);
  enable(file_menu, 11);
  enable(import_menu, 1);
  enable(import_menu, 2);
  enable(preferences_menu, 4);
  background_items(scene);
}

void channel_items() {
  scene_record* scene = current_scene();
  int16_t object = 0;
  // Without a scene or a selected object, every channel's items are dimmed and the map channel
  // items unchecked.
  if (!scene || !selected_object(&object)) {
    disable(objects_menu, 1);
    disable(model_menu, 0);
    for (int16_t k = 1; k <= map_channels; ++k) {
      disable(texture_placement_menu, k);
      disable(channel_options_menu, k);
      disable(projection_menu, k);
      disable_unchecked(map_channel_menu, k);
    }
    return;
  }
  const object_record& o = scene->objects[object];
  enable(objects_menu, 1);
  enable(model_menu, 0);
  disable(model_menu, 2);
  for (int16_t k = 1; k <= map_channels; ++k) {
    // Menu item k stands for channel k - 1, so items run 1 to map_channels.
    const int16_t channel = int16_t(k - 1);
    enable(channel_options_menu, k);
    const int16_t slot = o.channel_slot[channel];
    const bool current = channel == current_map_channel;
    // A negative slot or a slot without an image dims the channel's items, but the current channel
    // keeps its check mark.
    if (slot < 0 || !scene->texture_slots[slot].image) {
      for (int16_t menu : {texture_maps_menu, texture_placement_menu, projection_menu, uv_sets_menu, map_channel_menu})
        disable(menu, k);
      check(map_channel_menu, k, current);
      continue;
    }
    // A UV set of -1 means none: the UV sets item is unchecked and the map channel item dimmed.
    const bool has_uv = o.channel_uv_set[channel] != -1;
    disable(texture_maps_menu, k);
    enable(texture_placement_menu, k);
    // Projection is available unless the slot's projection is projection_mesh_uv.
    set_enabled(projection_menu, k, scene->texture_slots[slot].projection != projection_mesh_uv);
    enable(uv_sets_menu, k);
    check(uv_sets_menu, k, has_uv);
    check(map_channel_menu, k, current);
    set_enabled(map_channel_menu, k, has_uv);
  }
}

// Items whose command is not in the dispatcher's table, or cannot run now, are dimmed;
// dividers and the items that lead to submenus are left as they are.
void dim_items_without_command() {
  for (int16_t i = 0; i < program_menu_count; ++i) {
    const int16_t id = program_menu_ids[i];
    MenuHandle menu = GetMenuHandle(id);
    if (!menu) continue;
    for (int16_t item = 1, count = CountMItems(menu); item <= count; ++item) {
      int16_t key = 0;
      GetItemCmd(menu, item, &key);
      if (key == hMenuCmd) continue;
      // This pass only dims, so it cannot undo an earlier pass's dimming; it runs after those
      // passes so that its dimming is final.
      if (!menu_command_ready(id, item)) DisableItem(menu, item);
    }
  }
}

// A repeat item is enabled when the item of its effect is.
void repeat_items() {
  // Reads the enable bits left by every earlier pass, so it must run after
  // dim_items_without_command.
  set_enabled(effects_menu, repeat_last_item, item_enabled(last_effect.menu, last_effect.item));
  set_enabled(effects_menu, repeat_previous_item, item_enabled(previous_effect.menu, previous_effect.item));
}

}  // namespace

void adjust_menus() {
  if (menus_frozen) return;
  const menu_state s = read_state();
  always(s);
  if (!s.doc_window)
    without_document_window(s);
  else
    with_document_window(s);
  floaters_items(s);
  scene_items(s);
  channel_items();
  dim_items_without_command();
  repeat_items();
  // The bar is redrawn once, after every pass, so the menu titles show their final enabled state.
  DrawMenuBar();
}
