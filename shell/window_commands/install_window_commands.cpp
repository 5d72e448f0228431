// The commands' places in the document windows and the menus, and the frisket question.
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "shell/menus/menu_queries.h"
#include "shell/rings.h"
#include "shell/window_commands/window_commands.h"

namespace {

void make_wet_layer(image_record* image) { set_second_layer(image, true, true); }

}  // namespace

bool friskets_hidden(image_record* image) {
  return image && !ring_is_empty(&image->frisket_ring) && (image->frisket_bytes[0] == 0 || image->frisket_bytes[1] != 0);
}

void install_window_commands() {
  document_hooks.set_window_title = set_window_title;
  document_hooks.make_wet_layer = make_wet_layer;
  menu_neighbours.friskets_hidden = friskets_hidden;
}
