// Artwork documents made in memory for the palette compiler: a document with its header note and
// layer items (image items with a name, bounds, pixels, mask and note; groups with a note),
// compiled on the headless screen, packed into the scratch resource file and built again.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "palettes/compiler/compiler_state.h"
#include "palettes/compiler/palette_compiler.h"
#include "palettes/compiler/palette_log.h"
#include "palettes/compiler/palette_packer.h"
#include "palettes/compiler/palette_rebuild.h"
#include "palettes/compiler/object_building.h"
#include "palettes/record_walks.h"
#include "shell/text_file.h"
#include "tests/palettes/palette_build_fixture.h"

class PaletteCompile : public PaletteBuild {
 protected:
  void SetUp() override {
    PaletteBuild::SetUp();
    write_streams({});
    reset_compiler_state();
    unbound_slider_count = unbound_popup_count = 0;
  }
  void TearDown() override {
    for (image_record* document : documents_) dispose_image_record(document);
    dispose_all_palettes();
    reset_compiler_state();
    for (const button_piece_entry& entry : button_piece_table)
      if (button_pieces.*entry.piece) DisposeHandle(button_pieces.*entry.piece);
    PaletteBuild::TearDown();
  }

  static void set_note(cruiser* item, const char* note) {
    if (note == nullptr) return;
    allocate_note_text(item);
    item->note_text[0] = uint8_t(std::strlen(note));
    std::memcpy(item->note_text + 1, note, item->note_text[0]);
  }
  static void set_name(unsigned char* name, const char* text, size_t longest) {
    name[0] = uint8_t(std::min(std::strlen(text), longest));
    std::memcpy(name + 1, text, name[0]);
  }

  // A document named "palette.state" of the size, with its header (none: no note).
  image_record* document(const char* name, int16_t width, int16_t height, const char* header) {
    image_record* d = new_image(height, width, nullptr);
    EXPECT_NE(d, nullptr);
    set_name(d->file_name, name, 63);
    set_note(&d->header, header);
    documents_.push_back(d);
    return d;
  }
  // The items are compiled in the order they are added: each goes under the ones before.
  static void add_under(cruiser* parent, cruiser* item) { ring_insert_after(&parent->children, &item->links); }

  // An image item filled with one pixel value (its mask byte in bits 24-31).
  static cruiser* item(cruiser* parent, const char* name, Rect bounds, uint32_t pixel, const char* note) {
    image_record* image = new_image(int16_t(bounds.bottom - bounds.top), int16_t(bounds.right - bounds.left), nullptr);
    image->zoom_index = floater_zoom_mark;
    image->header.bounds = bounds;
    set_name(image->header.name, name, 31);
    set_note(&image->header, note);
    fill_image_rect(image, {0, 0, image->height, image->width}, pixel, true, false);
    add_under(parent, &image->header);
    return &image->header;
  }
  static cruiser* item(image_record* parent, const char* name, Rect bounds, uint32_t pixel, const char* note) {
    return item(&parent->header, name, bounds, pixel, note);
  }
  static cruiser* group(cruiser* parent, const char* name, const char* note) {
    cruiser* g = new_group_cruiser();
    set_name(g->name, name, 31);
    set_note(g, note);
    add_under(parent, g);
    return g;
  }
  static cruiser* group(image_record* parent, const char* name, const char* note) {
    return group(&parent->header, name, note);
  }

  // The seven standard pieces as items: the button's 20 rows high (the shadow pieces 28) and the
  // narrow slider's.
  static void capture_pieces(image_record* d) {
    item(d, "narrow slider", {0, 0, 8, 8}, 0x00A0A0A0, "NSLDR");
    item(d, "left", {0, 0, 20, 6}, 0x00C0C0C0, "SBL");
    item(d, "right", {0, 0, 20, 6}, 0x00C0C0C0, "SBR");
    item(d, "middle", {0, 0, 20, 4}, 0x00D0D0D0, "SBM");
    item(d, "shadow left", {0, 0, 28, 6}, 0x80000000, "SBSL");
    item(d, "shadow right", {0, 0, 28, 6}, 0x80000000, "SBSR");
    item(d, "shadow middle", {0, 0, 28, 4}, 0x80000000, "SBSM");
  }

  // Compiles one document alone and answers the diagnostics it showed.
  std::vector<std::string> compile_alone(image_record* d) {
    diagnostics.clear();
    compile_palette_file(d);
    return diagnostics;
  }

  // Packs the compiled palettes into the scratch file, frees them and builds them again.
  bool pack_and_build() {
    if (!commit_compiled_palettes(scratch_file())) return false;
    dispose_all_palettes();
    register_control_handlers();
    diagnostics.clear();
    return build();
  }

  // The log with each address (a run of at least 8 hexadecimal digits) written as "@".
  static std::string log_text() {
    const std::string log = palette_log();
    std::string out;
    for (size_t i = 0; i < log.size();) {
      size_t end = i;
      while (end < log.size() && std::isxdigit(uint8_t(log[end])) && !std::islower(uint8_t(log[end]))) ++end;
      if (end - i >= 8) {
        out += '@';
        i = end;
      } else {
        out += log[i++];
      }
    }
    return out;
  }

  static palette_object* object(const record_ring& objects, int16_t id) {
    return find_record<palette_object>(objects, [id](const palette_object* o) { return o->id == id; });
  }
  static uint32_t first_pixel(Handle pic) {
    LoadResource(pic);
    return pic_pixels(pic)[0];
  }

  std::vector<image_record*> documents_;
};
