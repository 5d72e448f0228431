// The frisket palette's tabs (radio group 18): a tab shows its page of palette 6, closing the
// drawer the palette shows first; the group reads the tab of the page shown.
#include "palettes/frisket_palette.h"

#include <algorithm>

#include "palettes/control_tables.h"
#include "palettes/drawers.h"
#include "palettes/palette_windows.h"

namespace {

constexpr int16_t frisket_palette = 6, frisket_pages_group = 18;

palette_record* frisket_palette_record() { return table_entry(palette_tables.palette_by_number, frisket_palette); }

void frisket_palette_state_set(int16_t value) {
  palette_record* palette = frisket_palette_record();
  if (palette == nullptr) return;
  if (palette->current_state > drawer_state_base) close_shown_drawer(palette);
  redraw_control_set(palette, page_of_tab(palette, value), true);
}

int16_t frisket_palette_state_get() {
  palette_record* palette = frisket_palette_record();
  if (palette == nullptr) return 0;
  // An open drawer shows the tab of its page.
  const int16_t state = palette->current_state;
  const int16_t page = state > drawer_state_base ? int16_t(state - drawer_state_base) : state;
  return std::max<int16_t>(tab_of_page(palette, page), 0);
}

}  // namespace

void register_frisket_palette_controls() {
  palette_tables.radio_get_procs[frisket_pages_group] = frisket_palette_state_get;
  palette_tables.radio_set_procs[frisket_pages_group] = frisket_palette_state_set;
}
