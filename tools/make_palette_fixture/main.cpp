// make_palette_fixture FOLDER: writes two palette artwork documents into FOLDER (beside
// TARNWICK.RSR) and the list "palettes.txt" that names them: "Tools.Main" (palette 3: the
// standard button pieces, three radio icons in an "rb" group with the middle one chosen, a
// slider with its body, a text, a push button, a two-state set and a drawer) and
// "Tools.Brushes" (its page 1: a text and a shadow shape).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "fileformats/document_files.h"
#include "fileformats/file_type_table.h"
#include "fileformats/resource_byte_order.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/tiles/tile_store.h"
#include "toolbox/files.h"
#include "toolbox/resources.h"

namespace {

// Writes a length-prefixed string: byte 0 holds the length, cut to `longest`, and that many
// characters follow. With longest 31, "icon a" stores 6 and six characters, while a 40-character
// name keeps only its first 31.
void set_text(unsigned char* to, const char* text, size_t longest) {
  to[0] = uint8_t(std::min(std::strlen(text), longest));
  std::memcpy(to + 1, text, to[0]);
}

// The note's storage is allocated before it is written, and the note keeps at most 255 characters,
// the most one length byte can count.
void set_note(cruiser* item, const char* note) {
  allocate_note_text(item);
  set_text(item->note_text, note, 255);
}

// Items are compiled from the top down: each one added goes under those before it.
void add_under(cruiser* parent, cruiser* item) { ring_insert_after(&parent->children, &item->links); }

// Makes an image item as large as `bounds`: its height is bottom minus top and its width is right
// minus left, so {8, 8, 32, 32} gives a 24 x 24 image. The item is marked as a floater, made fully
// opaque, filled all over with `pixel` and then placed under `parent`.
void item(cruiser* parent, const char* name, Rect bounds, uint32_t pixel, const char* note) {
  image_record* image = new_image(int16_t(bounds.bottom - bounds.top), int16_t(bounds.right - bounds.left), nullptr);
  image->zoom_index = floater_zoom_mark;
  image->header.bounds = bounds;
  image->opacity = 65535;
  set_text(image->header.name, name, 31);
  set_note(&image->header, note);
  fill_image_rect(image, {0, 0, image->height, image->width}, pixel, true, false);
  add_under(parent, &image->header);
}

// Returns the group so that the items made after it can be put inside it rather than under the
// document itself.
cruiser* group(cruiser* parent, const char* name, const char* note) {
  cruiser* g = new_group_cruiser();
  set_text(g->name, name, 31);
  set_note(g, note);
  add_under(parent, g);
  return g;
}

// new_image takes height before width, so the arguments are swapped back here. The white page
// holds the palette header in its note and becomes current_document.
image_record* document(int16_t width, int16_t height, const char* header) {
  image_record* d = new_image(height, width, nullptr);
  fill_image_rect(d, {0, 0, height, width}, 0xFFFFFFFF, true, false);
  set_note(&d->header, header);
  current_document = d;
  return d;
}

// The document's file name keeps at most 63 characters.
bool save(image_record* d, const char* name) {
  image_name_info spec{0, 0, {}};
  set_text(spec.name, name, 63);
  return save_document_as_native(d, &spec);
}

bool write_tools_main() {
  image_record* d = document(240, 120, "PALETTE 3 CLOSED_SIZE 30");
  cruiser* top = &d->header;
  item(top, "narrow slider", {0, 0, 8, 8}, 0x00A0A0A0, "NSLDR");
  item(top, "left", {0, 0, 20, 6}, 0x00B0B0C0, "SBL");
  item(top, "right", {0, 0, 20, 6}, 0x00B0B0C0, "SBR");
  item(top, "middle", {0, 0, 20, 4}, 0x00D0D0E0, "SBM");
  item(top, "shadow left", {0, 0, 28, 6}, 0x80000000, "SBSL");
  item(top, "shadow right", {0, 0, 28, 6}, 0x80000000, "SBSR");
  item(top, "shadow middle", {0, 0, 28, 4}, 0x80000000, "SBSM");
  cruiser* icons = group(top, "icons", "rb rcp 5");
  item(icons, "icon a", {8, 8, 32, 32}, 0x00E03020, "O 10 R UR");
  item(icons, "icon b", {8, 40, 32, 64}, 0x0030A040, "O 11 R UR");
  // The chosen mark is 2 pixels larger on each side than "icon b" ({8, 40, 32, 64} grown to {6,
  // 38, 34, 66}) and carries the same number, 11.
  item(icons, "selected", {6, 38, 34, 66}, 0, "SEL 11 R");
  item(icons, "icon c", {8, 72, 32, 96}, 0x002050E0, "O 12 R UR");
  item(top, "Size", {44, 8, 60, 150}, 0x00808080, "O 20 R SL SI 1 100 1 -1");
  item(top, "size body", {48, 50, 56, 150}, 0x00808080, "SB 20 R");
  item(top, "Readout", {64, 8, 76, 80}, 0, "O 21 NR TX TI 80");
  item(top, "Apply", {84, 8, 104, 70}, 0, "O 22 R SPB PBI 3");
  cruiser* set = group(top, "toggle", "bg");
  // Both states of the toggle share one rectangle and the number 30; they differ only in colour
  // and note.
  item(set, "toggle off", {84, 90, 104, 110}, 0x00E03020, "O 30 R UR BI 4");
  item(set, "toggle on", {84, 90, 104, 110}, 0x0030A040, "O 30 R UR ON");
  cruiser* drawer = group(top, "drawer", "dr 2 STATE 0 FRONT 3 MAXROWS 2 PITCH 36");
  item(drawer, "outline", {84, 130, 110, 232}, 0x00808080, "O 1 NR DO");
  return save(d, "tools main.rif");
}

bool write_tools_page() {
  image_record* d = document(200, 80, "PALETTE 3 STATE 1 CLOSED_SIZE 20");
  item(&d->header, "Brushes", {8, 8, 20, 120}, 0, "O 1 NR TX TI 2");
  item(&d->header, "Shadow", {24, 8, 56, 60}, 0x40000000, "O 2 NR S");
  return save(d, "tools page.rif");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_palette_fixture FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  init_file_manager(folder, folder);
  set_resource_flip(resource_flip_callback, swap_type_table);
  const short resources = open_resource_file_at(folder + "/TARNWICK.RSR", fsRdPerm);
  if (resources == -1) return 1;
  register_program_file_types();
  init_tile_pool();
  // && stops at the first failure, so when the main palette cannot be written the page is not
  // tried.
  const bool written = write_tools_main() && write_tools_page();
  CloseResFile(resources);
  // The list is written whether or not the documents were, and its own write is not checked.
  std::ofstream(folder + "/palettes.txt") << "Tools.Main:tools main.rif\nTools.Brushes:tools page.rif\n";
  if (!written) std::fprintf(stderr, "make_palette_fixture: the documents could not be written\n");
  return written ? 0 : 1;
}
