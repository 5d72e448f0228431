// What the fixture tools share: each is called as TOOL FOLDER NAME and writes one image file NAME
// in FOLDER, beside the program's TARNWICK.RSR, with the program's own writers.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// The command line, the file manager on FOLDER, the resource file and file types, the tile pool;
// then write(spec of NAME). 0 when it wrote the file; 1 (with a message) when it could not; 2 for
// a wrong command line.
int run_fixture_tool(int argc, char** argv, bool (*write)(const image_name_info& spec));

// Every pixel of the document's image from pixel(x, y).
void fill_fixture_image(image_record* document, uint32_t (*pixel)(int16_t x, int16_t y));
