/*
 * Runs the Fill command over the current document. fill_command prepares the current item and
 * chooses the effect target into filling, then fill_and_show either runs the effect dialog (mode
 * -1), whose preview fills into the effect preview, or fills at once from the stored settings.
 * fill_target_rect is the shared worker: it loads the fill state from the rectangle and picks the
 * filler by the selection and the mask editing. A source changed during the command is then passed
 * on to the gradation palette's radio group and preview.
 */
#include "effects/fill/fill_command.h"

#include <iterator>

#include "brush/clone_source.h"
#include "effects/colour/colour_dialog_items.h"
#include "effects/effect_dialog.h"
#include "effects/effect_frame.h"
#include "effects/fill/fill_sources.h"
#include "effects/fill/flood_fill.h"
#include "effects/fill/rect_fillers.h"
#include "floaters/selection_state.h"
#include "floaters/shape_floaters.h"
#include "floaters/floater_neighbours.h"
#include "imagestore/view/view_services.h"
#include "materials/current_colours.h"
#include "materials/gradations/gradation_neighbours.h"
#include "shell/dialog_helpers.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "toolbox/controls.h"
#include "toolbox/resources.h"

namespace {

// The source buttons are consecutive items, so item first_source_item + source is the button of
// that source.
constexpr int16_t first_source_item = 3, clone_item = 5, opacity_item = 6, preview_item = 7;
constexpr int16_t pattern_title_item = 358;  // string list 1
constexpr int16_t message_no_memory = 11;
// Fixed is 16.16, so one is 1.0.
constexpr Fixed one = 0x10000;

// The opacity slider runs from 0 to 1.0 in steps of one hundredth.
constexpr dialog_slider_entry opacity_slider[] = {{opacity_item, 97, 0, one, one / 100, nullptr}};
// The column of slider titles is as wide as the colour dialogs' widest title.
constexpr int16_t title_measure[] = {59};

Fixed opacity_value = one;
effect_target filling;
// What the radio buttons show, so that a change made from a palette can be noticed and followed.
int16_t shown_source = fill_from_colour;  // the source the radio buttons show

ControlHandle source_button(DialogPtr dialog, int16_t source) {
  return reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, int16_t(first_source_item + source)));
}

void show_source(DialogPtr dialog) {
  shown_source = fill_settings.source;
  // Each button is turned on only for the current source; a missing button is skipped.
  for (int16_t source = fill_from_colour; source <= fill_from_clone; ++source)
    if (ControlHandle button = source_button(dialog, source)) SetControlValue(button, source == fill_settings.source);
}

bool install_fill_items(DialogPtr dialog) {
  opacity_value = slider_value_of(fill_settings.opacity);
  if (!install_slider_table(dialog, opacity_slider, std::size(opacity_slider), &opacity_value, title_measure,
                            std::size(title_measure)))
    return false;
  ControlHandle clone_button = source_button(dialog, fill_from_clone);
  // With no clone source the clone button is dimmed (hilite 255), and a stored clone source falls
  // back to the colour.
  if (!fill_clone_source_exists()) {
    if (clone_button) HiliteControl(clone_button, 255);
    if (fill_settings.source == fill_from_clone) fill_settings.source = fill_from_colour;
  } else if (clone_source_image->wrap_on && clone_button) {
    Str255 title;
    GetIndString(title, 1, pattern_title_item);
    SetControlTitle(clone_button, title);
  }
  show_source(dialog);
  return true;
}

bool fill_item_hit(DialogPtr dialog, int16_t item) {
  if (item >= first_source_item && item <= clone_item) {
    // The button's offset from the first source button is the source.
    fill_settings.source = int16_t(item - first_source_item);
    show_source(dialog);
    return true;
  }
  // Any other item is tried as the slider; false leaves it to the dialog.
  if (!track_slider_item(item)) return false;
  fill_settings.opacity = setting_of(opacity_value);
  return true;
}

// A palette click changed the fill source while the dialog is open: the buttons follow it.
bool follow_fill_source(DialogPtr dialog) {
  // True only when the buttons had to be redrawn.
  if (fill_settings.source == shown_source) return false;
  show_source(dialog);
  return true;
}

void fill_preview(bool) {
  bool cancelled = false;
  // A failed or cancelled preview is not reported.
  fill_target_rect(filling.image, filling.rect, true, &cancelled);
}

// The current item made an image floater to fill: a shape becomes floaters first. False when
// there is nothing to fill (a group, or a shape with nothing to render).
bool prepare_current_item(image_record* document) {
  cruiser* item = document->current_item;
  // With no current item the document itself is filled.
  if (item == nullptr) return true;
  if (item->kind == cruiser_group) return false;
  if (item->kind == cruiser_shape) return convert_shape_to_floaters(item);
  return true;
}

// The dialog (mode -1) and the fill, then the filled area redrawn.
void fill_and_show(image_record* document, int16_t mode) {
  if (mode == -1) {
    effect_dialog dialog{fill_dialog_id, preview_item, install_fill_items, fill_item_hit, nullptr,
                         dispose_colour_dialog_items, &fill_settings, sizeof fill_settings};
    dialog.preview = fill_preview;
    dialog.follow_settings = follow_fill_source;
    // A cancelled dialog fills nothing.
    if (!run_effect_dialog(dialog, filling)) return;
  } else if (fill_settings.source == fill_from_clone && !fill_clone_source_exists()) {
    return;
  }
  bool cancelled = false;
  // After the dialog the fill is done for real, with undo.
  if (!fill_target_rect(filling.image, filling.rect, false, &cancelled)) {
    if (!cancelled) report_error(message_no_memory);
    return;
  }
  // A floater is redrawn over its whole bounds in the document, anything else over the filled
  // rectangle.
  invalidate_image_rect(document, filling.floating ? &filling.image->header.bounds : &filling.rect);
  document->changed = 1;
  adjust_menus_now();
}

}  // namespace

bool fill_target_rect(image_record* image, const Rect& rect, bool preview, bool* cancelled) {
  if (current_document && current_document->window) SetPort(static_cast<WindowPtr>(current_document->window));
  // Only the low 24 bits of the primary colour are kept.
  fill_colour = current_colors.primary & 0x00FF'FFFFu;
  fill_state.image = image;
  fill_state.document = current_document;
  fill_state.bounds = rect;
  fill_state.map = nullptr;
  // The seed is the rectangle's centre: {10, 20, 30, 60} seeds at v 20, h 40.
  fill_state.seed = {int16_t((rect.top + rect.bottom) / 2), int16_t((rect.left + rect.right) / 2)};
  // With nothing selected the document counts as selected whole; a floater is filled whole.
  uint8_t marquee = 0, floating = 1;
  // Only the current document asks for its selection; any other image keeps floating at 1 and is
  // filled whole.
  if (image == current_document) selection_state(image, &marquee, &floating);
  bool done;
  // No marquee, no floater and no mask editing means the friskets' area: the gradation is fitted
  // to the masked area and the fill goes through the mask.
  if (!marquee && !floating && !image->mask_editing) {
    if (fill_settings.source == fill_from_gradation) grad_fill_masked(fill_grad_area());
    done = fill_rect_through_mask(image, rect, false, fill_settings.opacity, preview, fill_undo_name);
  } else {
    if (fill_settings.source == fill_from_gradation) grad_fill_rect(fill_grad_area());
    done = image->mask_editing ? fill_mask_from_source(image, rect, fill_settings.opacity, preview, fill_undo_name)
                               : fill_rect_from_source(image, rect, fill_settings.opacity, preview, fill_undo_name);
  }
  *cancelled = !done && progress.cancelled;
  // The flag is cleared on every failure, so the next operation does not start out cancelled.
  if (!done) progress.cancelled = 0;
  return done;
}

void fill_command(int16_t mode) {
  image_record* document = current_document;
  if (document == nullptr || !prepare_current_item(document)) return;
  if (!choose_effect_target(&filling)) return;
  // A source chosen in the dialog is passed on to the gradation palette's controls below.
  const int16_t source_before = fill_settings.source;
  fill_and_show(document, mode);
  if (fill_settings.source != source_before) {
    gradation_neighbours.sync_radio_group(fill_source_group, false);
    gradation_neighbours.sync_rect_program(fill_source_preview_program, false);
  }
}
