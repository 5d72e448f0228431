// The images a module names by path: texture slots (documents with windows, an open one reused),
// the background and the reflection image (records without windows). A file not found is asked
// for in the open dialog; a file the user had to locate marks the scene modified.
#include <algorithm>
#include <cstring>
#include <string>

#include "fileformats/new_document_from_image.h"
#include "fileformats/open_image_command.h"
#include "imagestore/image/image_record.h"
#include "imagestore/windows/document_windows.h"
#include "plugins/model_suite/model_suite.h"
#include "scene3d/model_file/read_model_file.h"
#include "scene3d/painting/texture_queries.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/windows/model_backgrounds.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t locate_prompt_item = 45;  // of string list 600: "%s" the file's name
constexpr int16_t wrap_repeat_both_ways = 1;
constexpr const char* posix_root_drive = "C:";

// While a progress report runs, the open adds nothing to it; the resource file is put back.
struct kept_open_state {
  short file = CurResFile();
  bool silenced = progress.phase != progress_phase::none && !progress.silent;
  kept_open_state() {
    if (silenced) progress.silent = 1;
  }
  ~kept_open_state() {
    UseResFile(file);
    if (silenced) progress.silent = 0;
  }
};

void set_pstring(Str255 out, const std::string& text) {
  out[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(out + 1, text.data(), out[0]);
}

void locate_prompt(ConstStr255Param file_name, Str255 prompt) {
  Str255 format;
  GetIndString(format, model_strings, locate_prompt_item);
  std::string text(reinterpret_cast<const char*>(format + 1), format[0]);
  if (const size_t at = text.find("%s"); at != std::string::npos)
    text.replace(at, 2, reinterpret_cast<const char*>(file_name + 1), file_name[0]);
  set_pstring(prompt, text);
}

// An open document of the file: itself when no scene uses it, else a copy of it.
image_record* reuse_open_document(const file_spec_record& spec, bool* found) {
  image_name_info name{};
  name.volume = spec.volume;
  name.directory = uint32_t(spec.folder);
  name.name[0] = uint8_t(std::min<int>(spec.name[0], sizeof name.name - 1));
  std::memcpy(name.name + 1, spec.name + 1, name.name[0]);
  image_record* open = document_of_file(name);
  *found = open != nullptr;
  if (!open) return nullptr;
  return image_belongs_to_scene(open) ? new_document_from_image(open) : open;
}

// The scene's background or reflection image replaced; the old one goes.
void replace_scene_image(image_record*& held, image_record* image) {
  if (held == image) return;
  dispose_scene_image(held);
  held = image;
}

}  // namespace

void path_to_file_spec(const char* path, file_spec_record* spec) {
  // A POSIX path from the root is read as the Windows path of a drive, which the File Manager
  // takes from the root of the disk; unprefixed, its first separator would name the root of the
  // default volume instead.
  std::string text = path && *path == '/' ? posix_root_drive : "";
  for (const char* at = path; at && *at && text.size() < 255; ++at) text += *at == '/' ? '\\' : *at;
  Str255 stored;
  set_pstring(stored, text);
  *spec = {};
  split_texture_path(stored, spec, file_spec_record{});
}

image_record* open_scene_image(const char* path, bool as_document, bool reuse_open, bool* located) {
  kept_open_state kept;
  *located = false;
  file_spec_record spec;
  path_to_file_spec(path, &spec);
  image_record* image = nullptr;
  bool found = false;
  if (as_document && reuse_open) image = reuse_open_document(spec, &found);
  if (!image && !found && spec.name[0] != 0) image = scene_hooks.open_image_file(spec, as_document, true);
  if (!image) {
    Str255 prompt;
    locate_prompt(spec.name, prompt);
    file_spec_record chosen{};
    if (scene_hooks.choose_image_file(prompt, &chosen)) {
      image = scene_hooks.open_image_file(chosen, as_document, false);
      *located = image != nullptr;
    }
  }
  // A background or reflection image has no window but is a document all the same: the open
  // command finds it there and refuses to open it a second time.
  if (image && !as_document && std::find(document_ring.begin(), document_ring.end(), image) == document_ring.end())
    document_ring.push_back(image);
  if (image && !image->wrap_on) {
    image->wrap_on = 1;
    image->wrap_kind = wrap_repeat_both_ways;
    image->wrap_offset = 0;
    image->wrap_extra[0] = image->wrap_extra[1] = 0;
  }
  return image;
}

ai_3d_result set_texture_file(int16_t texture_slot_number, const char* path) {
  return with_scene(path, [texture_slot_number](scene_record& scene, const char* in) {
    if (!valid_texture_slot(texture_slot_number)) return suite_out_of_range;
    bool located = false;
    image_record* image = open_scene_image(in, true, true, &located);
    if (!image) return ai_3d_result(1);
    scene.texture_slots[texture_slot_number].image = image;
    if (located) scene.scene_modified = 1;
    return suite_done;
  });
}

namespace {

// The scene's background or reflection image opened from a module's path, without a window;
// 1 when there is none, the scene's image then left as it was.
ai_3d_result set_scene_image(const char* path, image_record* scene_record::*held) {
  return with_scene(path, [held](scene_record& scene, const char* in) {
    bool located = false;
    image_record* image = open_scene_image(in, false, false, &located);
    if (!image) return ai_3d_result(1);
    if (located) scene.scene_modified = 1;
    replace_scene_image(scene.*held, image);
    return suite_done;
  });
}

}  // namespace

ai_3d_result set_background_file(const char* path) {
  const ai_3d_result opened = set_scene_image(path, &scene_record::background_image);
  if (opened != suite_done) return opened;
  // The view-sized buffer the image repeats across; without memory for it the image goes too.
  scene_record* scene = current_scene();
  scene_hooks.rebuild_background_buffer(scene);
  return scene->background_buffer ? suite_done : 2;
}

ai_3d_result set_reflection_file(const char* path) { return set_scene_image(path, &scene_record::reflection_image); }
