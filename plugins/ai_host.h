// The host of Illustrator-style plug-in modules: the start-up scan of the program's folder, the
// entries modules register while they start, loading on demand and the calls into a module.
#pragma once

#include <cstdint>
#include <string>

#include "plugins/plugin_records.h"
#include "toolbox/files.h"

// How many entries one module may register while it starts.
constexpr int max_module_entries = 24;

extern ai_basic_suite basic_suite;
// The record of the call in progress and its entry point; the suites read them to know which
// module is calling.
extern ai_plug_in_record* record_being_called;
extern ai_entry_point entry_point_being_called;
// Set when the user stops a plug-in run; cleared before every run.
extern bool plugin_run_cancelled;

// Start-up: the basic suite, the menus, then every module of the program's folder tree.
void start_ai_plugins();
// The same for the folder tree of a working directory or volume and a folder.
void start_ai_plugins_in(short volume, long folder);
// The scan's procedure for one 'ARPI' file: its name, its folder's working directory and its
// catalog information.
void load_ai_plugin(ConstStr255Param file_name, short volume, CInfoPBRec* info, intptr_t reference);

// Makes and lists one entry of the module that is starting. A registration from any other
// call of a module (which would describe another module) is refused.
void register_ai_entry(int16_t resource_id, uint32_t plugin_class, uint16_t entry_kind,
                       ConstStr255Param module_file_name, ConstStr255Param category, ConstStr255Param title,
                       uint16_t direction, uint32_t file_type, void* plugin_reference);
// Gives every entry the starting module registered the globals it left and marks them started.
void adopt_startup_globals(void* globals);
// The current module's file name (length-prefixed) while it starts; empty between modules.
const uint8_t* starting_module_name();

ai_result ai_plugin_acquire(ai_plug_in_record* record);
ai_result ai_plugin_release(ai_plug_in_record* record);
// One call: loads the module around it, hands it the header (its own, or the message's head),
// keeps the globals it leaves and reports a result other than 0 and 'STOP'.
ai_result ai_plugin_send(ai_plug_in_record* record, const char* selector, void* message);
// A run from a menu: Reload, then About with the Control key held, else the get-parameters
// call and, when it answered 0, the go call; Unload last, whose answer is the run's.
ai_result ai_plugin_run(ai_plug_in_record* record, void* message);

// The module path of a record's module, refused (false) for a name that is not one leaf name.
bool module_path(short volume, ConstStr255Param file_name, std::string* path);
