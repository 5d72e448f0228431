/*
 * Runs one acquire or filter entry. It finds the module file, checks that the export is present in
 * the file's image before any code loads, loads the module, fetches the entry point, dispatches by
 * class and frees the module. Any failure answers 1.
 */
#include "plugins/photoshop/ps_plugin_runs.h"

#include <string>

#include "platform/modules/module_file.h"
#include "platform/modules/module_loader.h"
#include "plugins/ai_host.h"
#include "plugins/photoshop/ps_acquire_run.h"
#include "plugins/photoshop/ps_filter_run.h"
#include "shell/messages.h"
#include "shell/resource_ids.h"

namespace {
constexpr int16_t message_no_entry_point = 53;
constexpr uint32_t acquire_class = four_cc("8BAM"), filter_class = four_cc("8BFM");
}  // namespace

int16_t run_ps_entry(plug_in_record* record, int16_t menu_id, int16_t item, void* filter_parameters) {
  // Exports and any other class answer 1 without running.
  if (record->head.plugin_class != acquire_class && record->head.plugin_class != filter_class) return 1;
  std::string path;
  module_image image;
  if (!module_path(record->head.volume, record->module_file_name, &path) || !read_module_file(path, &image)) return 1;
  // PiPL records carry their own name. Older entries use the id, so id 3 gives "ENTRYPOINT3".
  const std::string entry_name =
      record->has_entry_name ? std::string(record->entry_name) : "ENTRYPOINT" + std::to_string(record->head.resource_id);
  // The export is looked for in the file before any of the module's code is loaded.
  if (!module_exports(image, entry_name.c_str())) {
    report_error(message_no_entry_point);
    return 1;
  }
  loaded_module* module = load_module(path);
  if (module == nullptr) return 1;
  auto entry = reinterpret_cast<PSEntryPoint>(module_function(module, entry_name.c_str()));
  int16_t answer = 1;
  if (entry == nullptr)
    report_error(message_no_entry_point);
  else if (record->head.plugin_class == acquire_class)
    answer = run_acquire_plugin(entry, record);
  else
    answer = run_filter_plugin(entry, record, int16_t(menu_id - first_filter_category_menu), item, filter_parameters);
  // Freed after every run, whatever the answer.
  free_module(module);
  return answer;
}
