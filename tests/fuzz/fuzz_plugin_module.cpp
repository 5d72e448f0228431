// Plug-in modules as the host reads them before loading one: the file as a shared object (its
// resource section and exports), the resource directory of the section, and the property list
// of the module's "PIPL" 16000, the directory listed whole and the older "_8BFM" and "PiMI" pair
// of a filter (and of the bytes themselves, so that each is reached without a valid file
// around it).
#include <cstdint>
#include <span>

#include "platform/modules/module_file.h"
#include "platform/modules/plugin_resources.h"
#include "plugins/photoshop/ps_old_style_resources.h"
#include "plugins/pipl.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void read_resources(std::span<const uint8_t> section) {
  std::span<const uint8_t> data;
  pipl_info info;
  if (find_plugin_resource(section, "PIPL", pipl_resource_id, &data) && data.size() >= pipl_skipped_bytes)
    read_pipl(data.subspan(pipl_skipped_bytes), &info);
  find_plugin_resource(section, "rsrc", 1985, &data);
  find_named_plugin_resource(section, "PIPL", "Filters", &data);
  std::vector<plugin_resource_view> resources;
  list_plugin_resources(section, &resources);
  Str255 name;
  pimi_info pimi;
  for (const plugin_resource_view& resource : resources) {
    read_old_style_name(resource.data, name);
    read_pimi(resource.data, &pimi);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_run run;
  const std::span<const uint8_t> bytes(data, size);
  module_image image;
  if (parse_module_image(bytes, &image)) {
    read_resources(image.resources);
    module_exports(image, "test_module_main");
  }
  read_resources(bytes);
  pipl_info info;
  read_pipl(bytes, &info);
  Str255 name;
  pimi_info pimi;
  read_old_style_name(bytes, name);
  read_pimi(bytes, &pimi);
  return 0;
}
