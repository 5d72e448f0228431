// The importing module's two values, kept with the scene it made, and the close hook that hands
// them back to it when the scene closes.
#include "plugins/ai_host.h"
#include "plugins/model_suite/model_suite.h"

ai_3d_result get_importer_values(uint32_t** first, uint32_t** second) {
  scene_record* scene = current_scene();
  if (!scene) {
    if (first) *first = nullptr;
    return 1;
  }
  if (first) *first = &scene->importer_first;
  if (second) *second = &scene->importer_second;
  return suite_done;
}

ai_3d_result set_importer_values(uint32_t first, uint32_t second) {
  scene_record* scene = current_scene();
  if (!scene) return 1;
  scene->importer_first = first;
  scene->importer_plugin = record_being_called;
  scene->importer_second = second;
  return suite_done;
}

ai_3d_result mark_scene_modified() {
  scene_record* scene = current_scene();
  if (!scene) return suite_no_scene;
  scene->scene_modified = 1;
  return suite_done;
}

void notify_file_close(scene_record* scene) {
  forget_import_of(scene);
  if (scene->importer_first == 0 || !scene->importer_plugin) return;
  ai_3d_close_hook_message message{};
  message.second_value = scene->importer_second;
  message.first_value = scene->importer_first;
  ai_plugin_send(scene->importer_plugin, AI_FILE_CLOSE_HOOK_SELECTOR, &message);
}
