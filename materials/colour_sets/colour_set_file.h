// Reading and writing the colour set's ".PCS" file, and the save prompt before a changed set is
// given up.
#pragma once

#include <cstdint>
#include <string>

#include "toolbox/types.h"

// Asks to save a changed set first. With a name, reads that file of the folder, and when it
// cannot be loaded the default colour set (item 29 of string list 3) of the same folder; without
// one, the user chooses the file. A file that cannot be loaded ends the program with message 251
// when fatal is set, else answers false quietly. A faulty line gives message 294 with its number
// and leaves the set as it was. True when a set was read: locked, unchanged, in file order.
bool read_color_set(bool fatal, ConstStr255Param name, int16_t folder);

// The loaded text file (shell/text_file.h) checked line by line, then taken as the set's swatches
// and settings, and released. False, with message 294 (a faulty line) or 11 (no memory), when
// the set stays as it was. Makes the tokenizer's tables.
bool take_loaded_colour_set();

// Asks for a name and writes the set; true when written. A name without ".PCS" gets it.
bool write_colour_set();
// Writes the set's text into a temporary file of the folder that replaces the named file only
// once complete; false, the old file unchanged, when that fails.
bool write_colour_set_file(int16_t volume, const char* name);
// The same for any text of a colour-set file.
bool write_colour_set_text(int16_t volume, const char* name, const std::string& text);

// False when the user cancelled (the caller must not go on); true when nothing changed, the set
// was saved, or the user chose not to save it.
bool confirm_save_color_set();

// The set's name, settings and lock shown by the palette controls again.
void refresh_colour_set_controls(bool with_lock);
