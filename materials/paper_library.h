// The paper library: a resource file (type "QJPP") of grain papers ("QJPG"), or of flat papers
// ("QJFP") when it holds no grain paper, with their icons ("QJPI"). One is open at a time.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// Opens the library (read/write, else read-only) and makes it the current one, closing the
// previous one. False, with message 14 or 143, when it cannot be opened or holds no papers;
// the previous library then stays. The current resource file is unchanged.
bool open_paper_library(ConstStr255Param name, short volume);

// Start-up, after the brush library: the library named in the preferences record, then the
// default library (item 4 of string list 3) unless that is the same name, both in the program's
// folder. False when neither opens: start-up then ends the program once every default library
// has been tried.
bool open_paper_library_at_start(ConstStr255Param stored_name);

// Stores a paper (a handle in the program's byte order) in the open library under the name;
// the handle is consumed in every case. A paper of that name already there is replaced only
// when the replace alert answers 1; answered 2, the library stays as it was. False when nothing
// was stored.
bool save_paper_to_library(Handle paper, ConstStr255Param name);

// The replace alert: asks whether the paper of that name is to be replaced; 1 replaces, 2
// keeps it. The dialogs install it; until they do the old paper is kept.
using paper_replace_alert = int16_t (*)(ConstStr255Param name);
void set_paper_replace_alert(paper_replace_alert alert);
