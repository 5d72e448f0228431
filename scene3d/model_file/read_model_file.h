// Opening a model file (type 'MODL', extension ".VDU"): a new scene with its model window, its
// geometry, materials, lights, camera and objects, and its texture, background and reflection
// images found by the names the file stores.
#pragma once

#include "scene3d/scene_record.h"

// Opens the model that spec names, or brings it forward when it is open already. Every outcome
// is shown to the user: a damaged or short file gives message 11, no memory for the header
// message 19, an unknown form a beep; nothing is opened then.
void read_model_file(const file_spec_record& spec);

// Finds and opens the image a model names: its stored path, the program's folder, the search
// folder, then the open dialog (which may move the search folder). Every attempt that fails sets
// *changed. as_texture: a document with its window; otherwise an image record without one. An
// image found gets wrapping (kind 1) when it has none. None after four misses.
image_record* open_texture_by_name(ConstStr255Param stored_name, uint8_t* changed, file_spec_record* search_folder,
                                   bool as_texture);

// A stored texture name split into its folder path and file name, after every ':' not followed
// by '\' has become '\' (so "Disk:Art:wood" and "C:\Art\wood" both split at their last
// separator); folder is empty when the name has no separator.
void split_texture_name(ConstStr255Param stored_name, Str255 folder, Str255 name);
// The file that a stored name names: its folder resolved on this system (volume 0 and folder 0
// when it cannot be), or the model's folder when the name has no folder part.
void split_texture_path(ConstStr255Param stored_name, file_spec_record* spec, const file_spec_record& model_folder);
