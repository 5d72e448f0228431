// The background pictures made, restored and reloaded for the interface preferences.
#include "palettes/background_commands.h"

#include "brush/clone_source.h"
#include "imagestore/image/image_record.h"
#include "imagestore/tiles/tile_store.h"
#include "materials/current_colours.h"
#include "materials/paper.h"
#include "palettes/arrange_palettes.h"
#include "palettes/compiler/palette_resources.h"
#include "palettes/palette_backgrounds.h"
#include "palettes/pics.h"
#include "shell/messages.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t no_memory_message = 11;
constexpr int16_t watch_cursor_id = 4;

// The old picture is disposed before the new one is stored, and a null picture leaves the
// background empty.
void replace_background(background_picture& background, Handle picture, bool grey, uint32_t colour1,
                        uint32_t colour2) {
  if (background.picture != nullptr) DisposeHandle(background.picture);
  background = {picture, uint8_t(grey), colour1, colour2};
}

// The memory a picture needs: 4 bytes per pixel for the clone source (0 when there is none), 1
// byte per pixel for the paper.
Size picture_bytes(background_source source) {
  if (source == background_source::clone_source)
    return clone_source_image ? Size(clone_source_image->width) * clone_source_image->height * 4 : 0;
  return Size(current_paper.width) * current_paper.height;
}

Handle paper_picture(bool grey) {
  return grey ? paper_to_pic8() : paper_to_color_pic(current_colors.primary, current_colors.secondary);
}

}  // namespace

bool make_palette_background(background_source source) {
  // Memory is checked before any picture is built, so a shortage leaves the old background.
  if (!ensure_memory(picture_bytes(source))) {
    report_error(no_memory_message);
    return false;
  }
  const bool grey = source == background_source::grey_paper;
  Handle picture = source == background_source::clone_source ? clone_source_to_pic() : paper_picture(grey);
  if (picture == nullptr) {
    report_error(no_memory_message);
    return false;
  }
  if (CursHandle watch = GetCursor(watch_cursor_id)) SetCursor(*watch);
  // Grey backgrounds store black and white as their two colours.
  if (grey)
    replace_background(palette_background, picture, true, 0x000000, 0xFFFFFF);
  else
    replace_background(palette_background, picture, false, current_colors.primary, current_colors.secondary);
  // The new background is written before the windows repaint.
  save_palette_background();
  repaint_palette_windows();
  SetCursor(&arrow_cursor);
  tiles_idle();
  return true;
}

void make_rect_program_background(bool grey) {
  Handle picture = paper_picture(grey);
  if (grey)
    replace_background(rect_program_background, picture, true, 0x000000, 0xFFFFFF);
  else
    replace_background(rect_program_background, picture, false, current_colors.primary, current_colors.secondary);
  // The background in memory is replaced even by a null picture, but only a picture that was made
  // is written.
  if (picture != nullptr) save_rect_program_background();
  repaint_palette_windows();
  tiles_idle();
}

void restore_default_backgrounds() {
  // Both factory pictures are copied back first; the reload then reads them in and repaints.
  restore_palette_background();
  restore_rect_program_background();
  reload_backgrounds();
}

void reload_backgrounds() {
  load_palette_background();
  load_rect_program_background();
  repaint_palette_windows();
}

void repaint_palette_windows() {
  // Nothing is repainted before the palette ring exists.
  if (!palette_ring_made()) return;
  for (ring_node* node = palette_ring.next; node != &palette_ring; node = node->next)
    sync_palette(reinterpret_cast<palette_record*>(node));
}

bool clone_source_wraps() { return clone_source_image != nullptr && clone_source_image->wrap_on; }
