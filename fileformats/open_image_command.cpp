/*
 * Opens an image document from a given file spec, or from the previewing dialog, which starts in
 * and remembers the folder last used. Open documents are first matched by resolved path. A match
 * is returned unless it is an image of an open model, which is refused with a stop alert.
 * Otherwise the file is read by its type: a non-native file takes the paper colour from the
 * start-up table, an I/O error kept by the stream is reported, and shapes that draw something
 * become floaters while the new document is made current.
 */
#include "fileformats/open_image_command.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "fileformats/document_files.h"
#include "fileformats/file_messages.h"
#include "fileformats/file_stream.h"
#include "fileformats/open_image_dialog.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/windows/document_windows.h"
#include "scene3d/painting/texture_queries.h"
#include "shell/messages.h"
#include "shell/resource_ids.h"
#include "toolbox/dialogs.h"
#include "toolbox/files.h"
#include "toolbox/resources.h"
#include "toolbox/standard_file.h"

namespace {

constexpr int16_t open_prompt_item = 8;
constexpr int16_t image_of_model_item = 44;
constexpr int16_t stop_alert_id = 6;
constexpr int16_t message_no_memory = 11;

constexpr OSType listed_kinds[] = {four_cc("RIFF"), four_cc("TIFF"), four_cc("PICT"), four_cc("8BIM"),
                                   four_cc("8BPS"), four_cc("BMP "), four_cc("PCX "), four_cc("TPIC"),
                                   four_cc("GIFf"), four_cc("JPEG"), four_cc("PYRA")};

// The folder the dialog was last used in.
sf_remembered_folder image_folder;

bool choose_image(image_name_info* chosen) {
  // The remembered folder changes only when a file is chosen, so a cancel keeps the previous one.
  sf_use_remembered_folder(image_folder);
  Str255 prompt;
  GetIndString(prompt, 1, open_prompt_item);
  if (!image_open_dialog(prompt, listed_kinds, int16_t(std::size(listed_kinds)), chosen)) return false;
  sf_remember_folder(&image_folder);
  return true;
}

// The shapes of an opened document that draw something become floaters, its current image
// standing in for the conversion; one that cannot be converted stays a shape after message 11.
void convert_opened_shapes(image_record* document) {
  // Nothing is converted while the conversion entry of the table is still its default.
  if (still_default(layer_neighbours, &layer_item_neighbours::convert_shape_to_floaters)) return;
  std::vector<cruiser*> shapes;
  layer_walk walk;
  begin_layer_walk(&walk, &document->header.children, false, false);
  for (cruiser* item = layer_walk_next(&walk); item != nullptr; item = layer_walk_next(&walk)) {
    if (item->kind != cruiser_shape) continue;
    // A stroked shape counts only when the width of its paint 1 is at least 65536. A filled shape
    // always counts.
    const bool stroked = (item->flags & shape_stroked) && layer_neighbours.paint_of(item, 1).width >= 65536;
    if ((item->flags & shape_filled) || stroked) shapes.push_back(item);
  }
  // All the shapes are gathered before any is converted, so the walk sees the layers as they were.
  // The conversion works on current_document, which is restored afterwards even when a conversion
  // fails.
  image_record* saved = current_document;
  current_document = document;
  for (cruiser* shape : shapes)
    if (!layer_neighbours.convert_shape_to_floaters(shape)) report_error(message_no_memory);
  current_document = saved;
}

}  // namespace

open_image_neighbours_table open_image_neighbours;

image_record* document_of_file(const image_name_info& spec) {
  std::string wanted;
  // A spec whose path cannot be resolved matches no document. Documents that are not opened or
  // have no file name are skipped. Every other document is matched by comparing the full path
  // strings, so two specs that name one file through different directories still match.
  if (resolve_file_path(spec.volume, long(spec.directory), spec.name, &wanted) != noErr) return nullptr;
  for (image_record* document : document_ring) {
    if (!document->opened_flag || document->file_name[0] == 0) continue;
    std::string path;
    if (resolve_file_path(document->file_volume, long(document->file_directory), document->file_name, &path) == noErr &&
        path == wanted)
      return document;
  }
  return nullptr;
}

image_record* open_image_command(const image_name_info* spec) {
  image_name_info chosen{};
  if (spec == nullptr) {
    if (!choose_image(&chosen)) return nullptr;
    spec = &chosen;
  }
  if (image_record* open = document_of_file(*spec)) {
    // An open document that no open model uses is returned as it is, without reading the file
    // again.
    if (!image_belongs_to_scene(open)) return open;
    Str255 text;
    GetIndString(text, model_strings, image_of_model_item);
    ParamText(text, nullptr, nullptr, nullptr);
    show_stop_alert(stop_alert_id);
    return nullptr;
  }
  image_record* document = nullptr;
  int16_t kind = 0;
  // The file is read with replace false; a failed read, or one that yields no document, gives
  // none.
  if (!read_image_by_type(spec, false, true, &document, &kind) || document == nullptr) return nullptr;
  if (kind != native_image_kind) document->paper_colour = open_image_neighbours.new_image_paper_colour();
  // An end-of-file kept by the stream is not reported, and the document is returned either way.
  if (global_stream.kept_error != noErr && global_stream.kept_error != eofErr) report_error(message_unreadable_file);
  convert_opened_shapes(document);
  return document;
}
