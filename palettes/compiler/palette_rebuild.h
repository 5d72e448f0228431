// Rebuilding the palette resources from their artwork: the developer's key sequence inside the
// program, and the same steps for a tool that compiles a list of documents into a resource
// file. The resource file changes only when every listed document compiled and every palette
// packed; otherwise it stays as it was and a message says why.
#pragma once

#include <string>
#include <vector>

#include "palettes/compiler/palette_compiler.h"

// Frees the palettes in memory and starts the compiler afresh.
void begin_palette_rebuild();
// Packs the palettes compiled and commits them to the resource file; false after the message.
bool commit_compiled_palettes(short resource_file);
// The whole rebuild from a list: the palettes in memory freed, every listed document compiled,
// the palettes packed and committed to the resource file. False, with the file unchanged, when a
// document failed (named in *failed) or the packing failed (*failed empty).
bool rebuild_palette_resources(const std::vector<listed_document>& documents, bool with_windows,
                               short resource_file, std::string* failed);
// The message of a rebuild that changed nothing, naming the document that failed (none: the
// packing failed, and said why).
void report_rebuild_failure(const std::string& failed);

// The developer's "A": frees the palettes, compiles the list chosen, commits the palettes to the
// program's resource file, closes the tile scratch file and quits. A cancelled list changes
// nothing in the file.
void rebuild_palettes_and_quit();
