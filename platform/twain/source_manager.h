// The program's source manager: DSM_Entry answers the protocol's messages over the scanner
// library (SANE). The sources are the library's devices; their user interface is a dialog of
// the porting library, and the user's choice of device is the default source from then on.
#pragma once

#include <string>
#include <vector>

#include "platform/twain/twain.h"
#include "toolbox/events/events.h"

// Loads the scanner library; DSM_Entry, or none when the library cannot be had.
DSM_ENTRYPROC load_source_manager();
// Lets it go after MSG_CLOSEDSM: the next load looks for the library afresh.
void free_source_manager();

TW_UINT16 DSM_Entry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 data_type,
                    TW_UINT16 message, TW_MEMREF data);

// What the source's dialog shows and the user sets before a scan.
struct source_settings {
  std::string device;  // the device's name and model
  bool colour;         // Color, else Gray
  int32_t resolution;  // dots per inch
};

enum class source_dialog_answer { not_its_event, handled, scan, cancel };

// The dialogs of the source manager and its sources; tests put scripted ones in their place.
struct source_manager_dialogs {
  // The device list; true with the index of the chosen one.
  bool (*choose_device)(const std::vector<std::string>& devices, int* chosen);
  // The source's modeless dialog: shown, handed each event (the settings changed as the user
  // sets them), closed.
  void (*open_source_dialog)(const source_settings& settings);
  source_dialog_answer (*source_dialog_event)(const EventRecord* event, source_settings* settings);
  void (*close_source_dialog)();
};
extern source_manager_dialogs source_dialogs;
