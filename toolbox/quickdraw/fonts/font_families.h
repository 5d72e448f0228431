// The table of font families: number, name and the installed font files that draw them.
#pragma once

#include <string>

#include "toolbox/types.h"

struct font_family {
  int16_t number;
  const char* name;
  int16_t alias_of;   // a number that stands for another family (the application font); else -1
  bool interface;     // a screen family of the interface: small sizes are rendered crisp
  bool symbolic;      // characters are the font's own codes, not Mac Roman letters
  const char* files[3];  // font file names in order of preference, looked up in the font folders
};

// The family with that number, or nullptr.
const font_family* find_font_family(int16_t number);
// The family that draws text of that number: aliases resolved, unknown numbers drawn in the
// application font.
const font_family& drawing_font_family(int16_t number);
// The installed file of a family, or the empty string when none of its files is installed.
const std::string& font_family_path(const font_family& family);
// The file drawn when a family's own are missing (DejaVu Sans); empty when that is missing too.
const std::string& fallback_font_path();
