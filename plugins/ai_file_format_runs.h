// The runs of the file formats that Illustrator-style modules registered: a reader asks for the
// file to read, a writer for the file to write, and each hands the module the file in the
// message of "AI Get File Format Parameters" and "AI Go File Format".
#pragma once

#include <cstdint>

#include "plugins/plugin_interface.h"

// The file of the last write through a plug-in.
extern file_specification last_export_file;

// The reader behind the item-th Import item of a plug-in: -1 with no Import entries, 'STOP'
// when the file dialog is cancelled, otherwise the run's answer.
ai_result run_ai_reader(int16_t item, int16_t menu);
// The writer behind the item-th Export item: -1 with no Export entries, 'STOP' when nothing in
// front can be named or the dialog is cancelled, otherwise the run's answer. The name offered
// is the front image's or model's, cut before its last '.'.
ai_result run_ai_writer(int16_t item, int16_t menu);
// Imports through the first importer of the file type into a file named after the current
// image's next group: 'PARM' without such an importer, 'DOC?' without a current image.
ai_result import_with_ai_reader(uint32_t file_type);

// The name a writer offers for a document or model name: cut before its last '.'.
void offered_export_name(const uint8_t* name, char* out);
