// Start-up of the filter and acquire plug-ins: the plug-ins folder from the preferences, the
// scan of its modules' resources (no module code runs at the scan) and their entries' records
// and menu items.
#pragma once

#include <cstdint>
#include <span>

#include "platform/modules/module_file.h"
#include "platform/modules/plugin_resources.h"
#include "plugins/plugin_records.h"
#include "toolbox/files.h"

// Called once at start-up, before the Illustrator-style host.
void start_photoshop_plugins();
// Lists the entries of every module in the folder tree (a volume or working directory and a
// folder id).
void scan_ps_plugins_folder(short volume, long folder);
// The scan's procedure for one module file.
void open_ps_plugin_module(ConstStr255Param file_name, short volume, CInfoPBRec* info, intptr_t reference);
// Lists the entry of one of the module's resources ("_8BAM", "_8BFM", "_8BEM" or "PiPL", the
// class given); an entry whose resources fail a check is dropped silently.
void register_ps_plugin(const module_image& module, int16_t resource_id, uint32_t plugin_class,
                        std::span<const uint8_t> resource, ConstStr255Param file_name, short volume);
