// The effects' palette controls: the paint bucket's fill mode and source with the swatch of the
// source, and the feather slider whose click stops a running mask blur so that it can start a
// new one.
#include "effects/effect_neighbours.h"
#include "effects/fill/fill_palette.h"
#include "palettes/control_owners.h"
#include "palettes/control_tables.h"
#include "palettes/controls_by_number.h"
#include "toolbox/events/events.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/geometry.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t fill_mode_group = 12, fill_source_group = 13, fill_source_swatch = 12;
constexpr int16_t feather_palette = 5, feather_page = 7, feather_slider_control = 20;

// A mouse-down waits on the feather slider of palette 5's feather page (left in the queue).
bool feather_slider_clicked() {
  palette_record* palette = table_entry(palette_tables.palette_by_number, feather_palette);
  palette_object* slider = table_entry(palette_tables.slider_objects, feather_slider_control);
  if (palette == nullptr || palette->window == nullptr || palette->current_state != feather_page || slider == nullptr)
    return false;
  EventRecord event;
  if (!EventAvail(mDownMask, &event)) return false;
  WindowPtr window = nullptr;
  if (FindWindow(event.where, &window) != inContent || window != palette->window) return false;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(window);
  Point local = event.where;
  GlobalToLocal(&local);
  SetPort(saved);
  return PtInRect(local, &slider->hit_rect);
}

}  // namespace

void register_effect_controls() {
  control_tables& t = palette_tables;
  t.radio_get_procs[fill_mode_group] = get_fill_mode;
  t.radio_set_procs[fill_mode_group] = set_fill_mode;
  t.radio_get_procs[fill_source_group] = get_fill_source;
  t.radio_set_procs[fill_source_group] = [](int16_t source) {
    set_fill_source(source);
    sync_rect_program(fill_source_swatch, false);
  };
  t.rect_program_draw_procs[fill_source_swatch] = [](Handle pic, const Rect*) { draw_fill_source_swatch(pic); };
  effect_hooks.blur_interrupted = feather_slider_clicked;
}
