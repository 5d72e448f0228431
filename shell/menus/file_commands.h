// The File menu's commands on documents and models: Open (first asking whether a model or an
// image is wanted, then the open dialog of that kind), Close, Save and Save As; and opening a
// file named on the command line or dropped on the program's window, by the file's type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolbox/events/events.h"
#include "toolbox/types.h"

struct image_record;

// Opens the file by its Mac type: a model in a model window, an image as a document with its
// window; any other type gives message 44. False when nothing was opened.
bool open_document_file(int16_t volume, int32_t directory, ConstStr255Param name);

// Each file dropped on the program's window, in drop order, as open_document_file opens it.
void open_dropped_files(const std::vector<std::string>& paths);

void open_command(int16_t item, EventModifiers modifiers);
void close_command(int16_t item, EventModifiers modifiers);
void save_command(int16_t item, EventModifiers modifiers);
void save_as_command(int16_t item, EventModifiers modifiers);

// Save, or Save As for a document that has no file yet: false when it was not saved (the user
// cancelled or the save failed, after its message).
bool save_document(image_record* document);
