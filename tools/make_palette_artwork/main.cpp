// make_palette_artwork SOURCE_FOLDER STAGING_FOLDER: writes every page source of SOURCE_FOLDER
// as an artwork document into STAGING_FOLDER (a copy of the program's folder) and the list
// "palettes.txt" that names them in compile order. The staged TARNWICK.RSR loses the palette
// resources it may hold, so that the program starts there without palettes and compiles the
// list afresh, and gets the palette backgrounds: a grey grain of the paper generator as
// "R5BP" 0 and 7, and the same as their factory defaults 1000 and 1007.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fileformats/document_files.h"
#include "fileformats/file_type_table.h"
#include "fileformats/resource_byte_order.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "materials/paper.h"
#include "materials/paper_generator.h"
#include "palettes/compiler/palette_resources.h"
#include "palettes/palette_backgrounds.h"
#include "palettes/pics.h"
#include "shell/messages.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "tools/make_palette_artwork/page_sources.h"
#include "tools/make_palette_artwork/painted_items.h"
#include "tools/rezc/netpbm.h"

namespace {

const message_presenter to_standard_error = {
    [](int16_t n) -> int16_t {
      std::fprintf(stderr, "make_palette_artwork: message %d\n", n);
      return 1;
    },
    [](const char* text) { std::fprintf(stderr, "make_palette_artwork: %s\n", text); },
};

bool failed(const std::string& why) {
  std::fprintf(stderr, "make_palette_artwork: %s\n", why.c_str());
  return false;
}

void set_text(unsigned char* to, const std::string& text, size_t longest) {
  to[0] = uint8_t(std::min(text.size(), longest));
  std::memcpy(to + 1, text.data(), to[0]);
}

void set_note(cruiser* item, const std::string& note) {
  if (note.empty()) return;
  allocate_note_text(item);
  set_text(item->note_text, note, 255);
}

// Each item added goes under those before it: the source lists the top of the layer list first.
void add_under(cruiser* parent, cruiser* item) { ring_insert_after(&parent->children, &item->links); }

uint32_t mix(uint32_t paper, uint32_t ink, uint32_t coverage) {
  uint32_t out = paper & 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t p = (paper >> shift) & 255, i = (ink >> shift) & 255;
    out |= ((p * (255 - coverage) + i * coverage + 127) / 255) << shift;
  }
  return out;
}

// The art, a grey map as large as the item: black is ink, white the item's fill.
bool draw_art(image_record* image, const page_item& item) {
  RgbImage art;
  std::string error;
  if (!read_netpbm(item.art, &art, &error)) return failed(error);
  if (art.width != image->width || art.height != image->height)
    return failed(item.art + ": the picture is not the size of item \"" + item.name + "\"");
  std::vector<uint32_t> row(size_t(art.width));
  for (int y = 0; y < art.height; ++y) {
    for (int x = 0; x < art.width; ++x)
      row[size_t(x)] = mix(item.fill, item.ink, 255u - art.pixels[size_t(y) * art.width + x].red);
    write_pixel_row(&image->image_grid, int16_t(y), 0, int16_t(art.width), row.data());
  }
  return true;
}

// The drawn pixels of an item that names a drawing.
bool draw_painted(image_record* image, const page_item& item) {
  std::vector<uint32_t> pixels;
  if (!paint_item(item.paint, image->width, image->height, item.fill, &pixels))
    return failed("item \"" + item.name + "\": there is no drawing \"" + item.paint + "\"");
  for (int16_t y = 0; y < image->height; ++y)
    write_pixel_row(&image->image_grid, y, 0, image->width, pixels.data() + size_t(y) * image->width);
  return true;
}

bool add_items(cruiser* parent, const std::vector<page_item>& items) {
  for (const page_item& item : items) {
    if (item.group) {
      cruiser* group = new_group_cruiser();
      set_text(group->name, item.name, 31);
      set_note(group, item.note);
      add_under(parent, group);
      if (!add_items(group, item.items)) return false;
      continue;
    }
    const Rect& b = item.bounds;
    image_record* image = new_image(int16_t(b.bottom - b.top), int16_t(b.right - b.left), nullptr);
    if (image == nullptr) return failed("no memory for item \"" + item.name + "\"");
    image->zoom_index = floater_zoom_mark;
    image->header.bounds = b;
    image->opacity = 65535;
    set_text(image->header.name, item.name, 31);
    set_note(&image->header, item.note);
    fill_image_rect(image, {0, 0, image->height, image->width}, item.fill, true, false);
    add_under(parent, &image->header);
    if (!item.art.empty() && !draw_art(image, item)) return false;
    if (!item.paint.empty() && !draw_painted(image, item)) return false;
  }
  return true;
}

std::string file_name_of(const page_source& page) {
  std::string name = page.document;
  for (char& c : name)
    if (c == '.' || c == ' ') c = '_';
  return name + ".rif";
}

bool write_page(const page_source& page) {
  image_record* d = new_image(page.height, page.width, nullptr);
  if (d == nullptr) return failed("no memory for " + page.document);
  fill_image_rect(d, {0, 0, page.height, page.width}, page.background, true, false);
  set_note(&d->header, page.header);
  current_document = d;
  if (!add_items(&d->header, page.items)) return false;
  image_name_info spec{0, 0, {}};
  set_text(spec.name, file_name_of(page), 63);
  return save_document_as_native(d, &spec) || failed(page.document + " could not be written");
}

// A staged resource file may come from an earlier build: its palettes go, so that the program
// starts without them and the list alone makes them again.
void remove_palette_resources() {
  for (const ResType t : {four_cc("R5PA"), four_cc("R5PC"), four_cc("R5P8"), four_cc("R5BB"), four_cc("R5BS"),
                          background_resource_type}) {
    SetResLoad(false);
    while (Count1Resources(t) > 0) {
      Handle h = Get1IndResource(t, 1);
      RemoveResource(h);
      DisposeHandle(h);
    }
    SetResLoad(true);
  }
}

// A light grey grain of the paper generator, as a pic8.
Handle grey_grain() {
  Handle paper = render_generated_paper(9.0f, 0.6f, 1);
  if (paper == nullptr) return nullptr;
  paper_layout layout{};
  Handle pic8 = nullptr;
  if (read_paper_layout(reinterpret_cast<const uint8_t*>(*paper), GetHandleSize(paper), false, &layout) &&
      (pic8 = new_pic8(layout.height, layout.width)) != nullptr) {
    const uint8_t* grain = reinterpret_cast<const uint8_t*>(*paper) + layout.data_offset;
    uint8_t* out = pic8_pixels(pic8);
    for (Size i = 0; i < Size(layout.width) * layout.height; ++i) out[i] = uint8_t(196 + grain[i] * 36 / 255);
  }
  DisposeHandle(paper);
  return pic8;
}

// "R5BP" id copied to default_id.
bool copy_background(int16_t id, int16_t default_id) {
  Handle h = Get1Resource(background_resource_type, id);
  if (h == nullptr || HandToHand(&h) != noErr) return false;
  const unsigned char no_name[1] = {0};
  const bool copied = replace_resource_checked(h, background_resource_type, default_id, no_name);
  DisposeHandle(h);
  return copied;
}

bool write_backgrounds() {
  Handle palette_grain = grey_grain(), program_grain = grey_grain();
  if (palette_grain == nullptr || program_grain == nullptr) return failed("no memory for the backgrounds");
  palette_background = {palette_grain, 1, 0x000000, 0xFFFFFF};
  rect_program_background = {program_grain, 1, 0x000000, 0xFFFFFF};
  save_palette_background();
  save_rect_program_background();
  return (copy_background(palette_background_id, default_palette_background_id) &&
          copy_background(rect_program_background_id, default_rect_program_background_id)) ||
         failed("the backgrounds could not be written");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_palette_artwork SOURCE_FOLDER STAGING_FOLDER\n");
    return 2;
  }
  const std::string sources = argv[1], folder = argv[2];
  std::vector<page_source> pages;
  std::string error;
  if (!read_page_sources(sources, &pages, &error)) return failed(error), 1;
  init_file_manager(folder, folder);
  set_resource_flip(resource_flip_callback, swap_type_table);
  set_message_presenter(&to_standard_error);
  const short resources = open_resource_file_at(folder + "/TARNWICK.RSR", fsRdWrPerm);
  if (resources == -1) return failed("the resource file in " + folder + " cannot be opened"), 1;
  register_program_file_types();
  init_tile_pool();
  remove_palette_resources();
  bool written = write_backgrounds();
  std::ofstream list(folder + "/palettes.txt");
  for (const page_source& page : pages) {
    if (!written || !(written = write_page(page))) break;
    list << page.document << ":" << file_name_of(page) << "\n";
  }
  CloseResFile(resources);
  return written && list.good() ? 0 : 1;
}
