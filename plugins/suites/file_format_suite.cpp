/*
 * Serves the file format suite, whose only working slot registers a module's formats as
 * Illustrator-style entries. A read format gives one reader or importer and a write format gives
 * one writer, each carrying the category text, the format's title and its file type.
 */
#include "plugins/suites/file_format_suite.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "plugins/ai_host.h"
#include "plugins/plugin_texts.h"
#include "plugins/suites/suite_lookup.h"
#include "toolbox/resources.h"

namespace {

served_suite file_format_suite_entry = {"AI File Format Suite", 5, sizeof(ai_file_format_suite), [](void* table) {
  fill_with_stubs(table, sizeof(ai_file_format_suite));
  static_cast<ai_file_format_suite*>(table)->add_file_format = add_file_format;
}};

}  // namespace

ai_result add_file_format(void* plugin_reference, const char*, const ai_file_format_data* data, int32_t options,
                          void**) {
  // No data registers nothing but still succeeds.
  if (!data) return AI_NO_ERROR;
  const short resources = CurResFile();
  const std::string category_text = format_plugin_text(plugin_category_item, {}, 0);
  // The category becomes length-prefixed, cut at 255 characters.
  Str255 category = {uint8_t(std::min<size_t>(category_text.size(), 255))};
  std::memcpy(category + 1, category_text.data(), category[0]);
  Str255 title = {0};
  if (data->title) std::memcpy(title, data->title, size_t(data->title[0]) + 1);
  Str255 module_name;
  std::memcpy(module_name, starting_module_name(), size_t(starting_module_name()[0]) + 1);
  if (options & ai_option_read) {
    // A read format with the import option is listed without an item of its own.
    const uint16_t kind = (options & ai_option_import) ? entry_kind_importer : entry_kind_reader;
    register_ai_entry(0, 0, kind, module_name, category, title, direction_read, data->file_type, plugin_reference);
  }
  if (options & ai_option_write)
    register_ai_entry(0, 0, entry_kind_writer, module_name, category, title, direction_write, data->file_type,
                      plugin_reference);
  // Restores the resource file that was current on entry.
  UseResFile(resources);
  return AI_NO_ERROR;
}

void serve_file_format_suite() { serve_suite(&file_format_suite_entry); }
