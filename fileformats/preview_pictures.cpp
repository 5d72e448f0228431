/*
 * Reduces a document to a thumbnail, turns it into a picture and stores it as a named resource in
 * one preview file per folder. The thumbnail is made by sampling the document's composited rows.
 * Reading opens the same file read-only and detaches the picture stored under the image's name.
 * Both the writer and the reader save the current resource file first and restore it on every
 * exit. preview_size gives the thumbnail size that the writer uses, and fit_preview places a
 * picture's frame inside a display area.
 */
#include "fileformats/preview_pictures.h"

#include <algorithm>
#include <vector>

#include "imagestore/compositing/layer_compositing.h"
#include "shell/pixel_maps.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t file_names_list = 3;
constexpr int16_t preview_file_item = 13;
constexpr ResType picture_type = four_cc("PICT");

// Every folder's preview file has the same name, taken from the indexed string list, so one file
// holds the previews of all images in a folder.
void preview_file_name(Str255 name) { GetIndString(name, file_names_list, preview_file_item); }

// The document reduced to size by taking every n-th pixel of its composited rows.
std::vector<uint32_t> reduced_pixels(image_record* document, Point size) {
  std::vector<uint32_t> pixels;
  // The result is empty when the layer row buffer cannot be had, and write_preview_picture then
  // writes nothing.
  if (!alloc_layer_row_buffer(document)) return pixels;
  std::vector<uint32_t> row(size_t(document->width));
  pixels.resize(size_t(size.v) * size_t(size.h));
  for (int32_t y = 0; y < size.v; ++y) {
    // Source rows are picked by integer scaling. For a 600-row document and a preview 120 high,
    // preview row y reads document row y*600/120 = 5y, so rows 0, 5, 10 and so on up to 595.
    composite_layers_row(document, int16_t(y * document->height / size.v), 0, document->width, row.data());
    // Columns are picked the same way from the composited row, using width in place of height.
    for (int32_t x = 0; x < size.h; ++x)
      pixels[size_t(y) * size_t(size.h) + size_t(x)] = row[size_t(x * document->width / size.h)];
  }
  free_layer_row_buffer();
  return pixels;
}

}  // namespace

Point preview_size(int16_t height, int16_t width) {
  // A zero or negative dimension gives {0, 0}, which write_preview_picture takes to mean there is
  // no preview.
  if (height <= 0 || width <= 0) return {0, 0};
  // Height 300 and width 400 give v = 120*300/400 = 90, so {90, 120}. A 1 by 1000 strip gives 0,
  // which is raised to 1. Square images take this branch and get {120, 120}.
  if (height <= width) return {int16_t(std::max(1, preview_side * height / width)), preview_side};
  return {preview_side, int16_t(std::max(1, preview_side * width / height))};
}

Rect fit_preview(const Rect& frame, const Rect& area) {
  const int32_t height = frame.bottom - frame.top, width = frame.right - frame.left;
  const int32_t area_height = area.bottom - area.top, area_width = area.right - area.left;
  // An empty frame collapses to a zero-size rectangle at the area's top-left corner.
  if (height <= 0 || width <= 0) return {area.top, area.left, area.top, area.left};
  Rect fitted = area;
  // Tall frames keep the area's full height and narrow the width, and the others keep the full
  // width and shorten the height. A frame 200 high and 100 wide in a 120 by 120 area gives
  // short_side 100*120/200 = 60, inset (120-60)/2 = 30, so left 30 and right 90.
  if (height > width) {
    const int32_t short_side = width * area_width / height;
    fitted.left = int16_t(area.left + (area_width - short_side) / 2);
    fitted.right = int16_t(fitted.left + short_side);
  } else {
    const int32_t short_side = height * area_height / width;
    fitted.top = int16_t(area.top + (area_height - short_side) / 2);
    fitted.bottom = int16_t(fitted.top + short_side);
  }
  return fitted;
}

void write_preview_picture(image_record* document) {
  const Point size = preview_size(document->height, document->width);
  // A zero height means the document has no size, and nothing is written.
  if (size.v == 0) return;
  std::vector<uint32_t> pixels = reduced_pixels(document, size);
  if (pixels.empty()) return;
  PicHandle picture = picture_of_pixels(pixels.data(), size.v, size.h);
  if (picture == nullptr) return;
  Str255 file_name;
  preview_file_name(file_name);
  // The current resource file is saved so that every exit can restore it. Meanwhile UseResFile
  // makes the Get1, Unique1 and Add calls act on the preview file alone.
  const short saved = CurResFile();
  short ref = HOpenResFile(document->file_volume, long(document->file_directory), file_name, fsRdWrPerm);
  // A missing preview file is created and opened again. If that also fails, the picture is
  // disposed and nothing is written.
  if (ref < 0) {
    HCreateResFile(document->file_volume, long(document->file_directory), file_name);
    ref = HOpenResFile(document->file_volume, long(document->file_directory), file_name, fsRdWrPerm);
  }
  if (ref < 0) {
    KillPicture(picture);
    UseResFile(saved);
    return;
  }
  UseResFile(ref);
  // Any earlier preview under the same name is removed, so the file holds one picture per image
  // name.
  if (Handle earlier = Get1NamedResource(picture_type, document->file_name)) {
    RemoveResource(earlier);
    DisposeHandle(earlier);
  }
  const Handle data = reinterpret_cast<Handle>(picture);
  // Unique1ID picks an ID that is unused in the preview file. read_preview_picture finds the
  // picture by its name, not by this ID.
  AddResource(data, picture_type, Unique1ID(picture_type), document->file_name);
  // When AddResource fails the handle never became a resource, so it is still owned here and is
  // killed.
  if (ResError() != noErr) {
    KillPicture(picture);
  } else {
    // Once written the picture is ours again; one the file could not take stays the file's.
    WriteResource(data);
    DetachResource(data);
    if (ResError() == noErr) KillPicture(picture);
  }
  // Closing the file releases the resources still attached to it, including a picture whose detach
  // failed.
  CloseResFile(ref);
  UseResFile(saved);
}

PicHandle read_preview_picture(int16_t volume, uint32_t directory, ConstStr255Param name) {
  Str255 file_name;
  preview_file_name(file_name);
  const short saved = CurResFile();
  // The file is opened read-only, and a folder without a preview file gives no picture.
  const short ref = HOpenResFile(volume, long(directory), file_name, fsRdPerm);
  if (ref < 0) {
    UseResFile(saved);
    return nullptr;
  }
  UseResFile(ref);
  Handle picture = Get1NamedResource(picture_type, name);
  // Detaching keeps the handle alive through CloseResFile below and makes it the caller's to
  // dispose.
  if (picture != nullptr) DetachResource(picture);
  // A picture shorter than its size and frame is no preview.
  if (picture != nullptr && GetHandleSize(picture) < Size(sizeof(Picture))) {
    DisposeHandle(picture);
    picture = nullptr;
  }
  CloseResFile(ref);
  UseResFile(saved);
  return reinterpret_cast<PicHandle>(picture);
}
