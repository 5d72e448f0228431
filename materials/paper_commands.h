// The Papers menu's commands: a paper captured from the image, and a paper made by the
// generator; each is named in its dialog and stored in the open paper library.
#pragma once

#include <cstdint>

#include "shell/procedure_tables.h"
#include "toolbox/types.h"

constexpr int16_t replace_paper_alert_id = 97;

// Item 1: the paper of the current document's selection rectangle (the whole image when nothing
// is selected) with the remembered cross-fade (16 at first). Nothing without a document, when
// the selection is not a plain rectangle or when the dialog is cancelled; message 11 when
// memory is short.
void capture_paper_command();
// Item 2: the paper generator's dialog with the remembered values, then the paper stored.
void make_paper_command();

// Caution alert 97 about the paper of that name (^0): 1 replaces it, 2 keeps it.
int16_t ask_to_replace_paper(ConstStr255Param name);
// Makes ask_to_replace_paper the library's replace question.
void install_paper_commands();

// What the commands ask of the palettes, which are built after them: the paper drawer opened
// with the new paper chosen. Unset: the paper is in the library and the drawer is not shown.
struct paper_command_neighbours {
  void (*show_new_paper)(ConstStr255Param name) = does_nothing;
};
extern paper_command_neighbours paper_command_hooks;
