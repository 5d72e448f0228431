// The palette compiler: artwork documents, each one page of one palette, compiled into the
// live palette records (palettes, pages, drawers, radio groups and controls bound to their
// control numbers) that the packer then writes as "R5PA", "R5PC" and "R5P8" resources.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "palettes/palette_records.h"
#include "toolbox/types.h"

struct cruiser;
struct image_record;

// Alert 1003: the sliders (^0) and pop-ups (^1) that no owner binds.
constexpr int16_t unbound_controls_alert = 1003;

// The list of documents of a compile: a line "document name:file name", or a file name that is
// also the document name. A file name is relative to the list file's folder unless it is a path
// from the root.
struct listed_document {
  std::string document_name, path;
};
// The lines of the loaded text file (shell/text_file.h), for a list file in that folder.
std::vector<listed_document> listed_documents(const std::string& list_folder);

// Opens, compiles and closes each listed document in order (with_windows: as the program
// opens documents), stopping at the first that fails
// (it could not be opened, its name or header was refused, or memory ran short); the failed
// document's name in *failed. Shows alert 1003 when sliders or pop-ups stayed unbound.
bool compile_document_list(const std::vector<listed_document>& documents, bool with_windows, std::string* failed);

// Asks for the list file ("choose file list") and reads its documents; false when the dialog
// was cancelled or the file could not be read. Window titles and palette refreshes stay frozen
// from here on: the program quits after the compile.
bool choose_document_list(std::vector<listed_document>* documents);
// The developer's compile: the list chosen, then every document it names compiled with its
// window. False when the list was cancelled or unreadable (*failed empty) or a document failed.
bool compile_palettes(std::string* failed);

// One listed file: opened as a document (with a window, or read alone for a tool), renamed to
// the document name, compiled and closed; false when it cannot be opened or its compile failed.
bool compile_listed_file(const listed_document& document, bool with_window);
// One open artwork document; false when it was refused or memory ran short.
bool compile_palette_file(image_record* document);

// The named palette made current, new or with its own page emptied (Main, state 0); none after
// the message when its number differs or memory is short.
palette_record* find_or_make_palette_record(ConstStr255Param name, image_record* document, int16_t palette_number,
                                            int16_t state_number, int16_t closed_size);
state_record* find_or_make_state_record(ConstStr255Param name, image_record* document, int16_t state_number,
                                        int16_t closed_size);
palette_record* find_palette_by_name(ConstStr255Param name);
state_record* find_state_by_name(palette_record* palette, ConstStr255Param name);

// Reads the notes of the children of a document's layers or a group, last to first, groups
// depth first, and closes the groups whose notes ask.
void compile_item_tree(cruiser* parent);
// One item's note: makes the object or adds the dependence it asks for.
void parse_object_commands(cruiser* item);

// Records the compiler makes: the current drawer of the current page, a radio group opened.
drawer_record* new_drawer_record(int16_t number, int16_t state_number, int16_t front, int16_t max_rows,
                                 int16_t icon_pitch, int16_t title_id, bool tear_off, int16_t library_id,
                                 int16_t library_left, int16_t library_width, int16_t popup_width);
radio_group_record* new_radio_group_record(int16_t number, bool tear_off);

// Frees an object, clearing the control-table slot it is bound to and its run-time parts.
void dispose_palette_object(palette_object* object);
// Frees a page with its drawer, things, radio groups and objects.
void dispose_state_record(state_record* state);
// Frees a palette with everything it holds and its window, and clears its slot by number.
void dispose_palette(palette_record* palette);
// Empties a page that is compiled again: its radio groups and objects go, its sizes stay.
void empty_page(record_ring& groups, record_ring& objects);
// Frees every palette in memory (the first step of a full compile).
void dispose_all_palettes();
