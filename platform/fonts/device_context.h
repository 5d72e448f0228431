// The device context of the outline and width calls: what it carries here is the text state of
// the port it was taken from (font family, size in pixels, face).
#pragma once

#include <cstdint>

#include "toolbox/quickdraw/fonts/fonts.h"
#include "toolbox/quickdraw/records.h"

struct font_device_context {
  int16_t font;
  int16_t size;
  Style face;
};

// The device context of a port: its font, size (0 taken as 12) and face.
font_device_context port_device_context(GrafPtr port);
