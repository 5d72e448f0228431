// The page sources of resources/palettes: one YAML file a page of a palette, read into the
// items the artwork document of the page holds.
//
//   document: Controls.Magnifier        the document's name, "Palette.Page"
//   header: PALETTE 5 STATE 1           the document's note
//   order: 2                            compile order (the standard pieces come first)
//   size: [220, 56]                     width and height
//   background: "#d8d8d0"               the document's colour (white when none)
//   items:                              top of the layer list first
//     - name: Zoom
//       bounds: [28, 8, 46, 120]        top, left, bottom, right
//       note: "O 1 R PN PSP 4 PM 236"   the control, in the palette-definition language
//       fill: "#c0c0c0"                 the item's colour ("#aarrggbb": with a mask byte)
//       art: magnifier.pgm              a grey map drawn in the ink colour over the fill
//       ink: "#202020"
//       paint: hue ring                 pixels the tool draws instead (below), the fill outside
//       items: [...]                    a group's items instead of pixels
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolbox/types.h"

struct page_item {
  std::string name, note;
  Rect bounds{};
  uint32_t fill = 0x00FFFFFF;
  std::string art;  // a path, empty for none
  // Drawn pixels, empty for none: "hue ring", "hue bar", "triangle" (the saturation/lightness
  // triangle of hue 0), "marker" (a small ring) or "pointer" (a small upward wedge). Pixels
  // outside the shape have the fill colour and a mask byte of 255.
  std::string paint;
  uint32_t ink = 0x00000000;
  bool group = false;
  std::vector<page_item> items;
};

struct page_source {
  std::string document, header;
  int order = 0;
  int16_t width = 0, height = 0;
  uint32_t background = 0x00FFFFFF;
  std::vector<page_item> items;
};

// Every page source of the folder (inventory.yaml aside), in compile order; false with the
// reason in *error when one cannot be read.
bool read_page_sources(const std::string& folder, std::vector<page_source>* pages, std::string* error);
