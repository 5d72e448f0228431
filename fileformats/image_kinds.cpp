// The table of image kinds, and the install step that fills in the readers there are.
#include "fileformats/image_kinds.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "fileformats/gif/gif_reader.h"
#include "fileformats/jpeg/jpeg_reader.h"
#include "fileformats/native_reader.h"
#include "fileformats/pc_images/pc_image_readers.h"
#include "fileformats/photoshop/psd_reader.h"
#include "fileformats/pict/pict_reader.h"
#include "fileformats/pyramid_images.h"
#include "fileformats/tiff/tiff_reader.h"
#include "toolbox/files.h"

namespace {

// Each row holds a Mac file type, its kind number, and the item of string list 1 that names it.
// The reader and the probe stay null until that kind's install step fills them in. Types must be
// unique, since kind_of returns the first match.
image_kind image_kinds[] = {
    {four_cc("RIFF"), native_image_kind, 105, nullptr, nullptr},
    {four_cc("TIFF"), tiff_image_kind, 106, nullptr, nullptr},
    {four_cc("PICT"), pict_image_kind, 107, nullptr, nullptr},
    {four_cc("8BIM"), old_photoshop_image_kind, 108, nullptr, nullptr},
    {four_cc("8BPS"), photoshop_image_kind, 208, nullptr, nullptr},
    {four_cc("BMP "), bmp_image_kind, 109, nullptr, nullptr},
    {four_cc("PCX "), pcx_image_kind, 110, nullptr, nullptr},
    {four_cc("TPIC"), targa_image_kind, 111, nullptr, nullptr},
    {four_cc("GIFf"), gif_image_kind, 407, nullptr, nullptr},
    {four_cc("JPEG"), jpeg_image_kind, 414, nullptr, nullptr},
    {four_cc("PYRA"), pyramid_image_kind, 467, nullptr, nullptr},
};

// The native probe answers in 16 bits, as the native header holds the size.
void native_size_probe(short ref_num, int32_t* height, int32_t* width) {
  // The native probe reports 16-bit values, and they are widened here to the 32-bit size-probe
  // form.
  int16_t h = 0, w = 0;
  probe_native_size(ref_num, &h, &w);
  *height = h;
  *width = w;
}

image_kind* kind_of(OSType type) {
  for (image_kind& kind : image_kinds)
    if (kind.type == type) return &kind;
  return nullptr;
}

}  // namespace

const image_kind* find_image_kind(OSType type) { return kind_of(type); }

// A type with no row in the table is ignored, with no error.
void install_image_reader(OSType type, image_reader reader, image_size_probe probe) {
  if (image_kind* kind = kind_of(type)) {
    kind->reader = reader;
    kind->probe = probe;
  }
}

// Both sides are zeroed first, so a kind without a probe, or a file that won't open, reads as 0 x
// 0.
void probe_image_file(const image_kind& kind, int16_t volume, ConstStr255Param name, int32_t* height, int32_t* width) {
  *height = *width = 0;
  if (kind.probe == nullptr) return;
  Str63 file_name;
  // The name is clipped to fit Str63. A 70-character name is looked up by its first 63 characters,
  // so such a file fails to open and shows 0 x 0.
  std::memcpy(file_name, name, size_t(std::min<int>(name[0], 63)) + 1);
  file_name[0] = uint8_t(std::min<int>(name[0], 63));
  HParamBlockRec pb{};
  pb.ioParam.ioNamePtr = file_name;
  pb.ioParam.ioVRefNum = volume;
  pb.ioParam.ioPermssn = fsRdPerm;
  if (PBHOpen(&pb, false) != noErr) return;
  // The probe gets only the reference number of a file opened read-only, and the file is closed
  // again whatever the probe found.
  kind.probe(pb.ioParam.ioRefNum, height, width);
  ParamBlockRec close{};
  close.ioParam.ioRefNum = pb.ioParam.ioRefNum;
  PBClose(&close, false);
}

// The native reader is installed directly here. Every other kind is filled in by its own install
// step, and the JPEG step also starts the codec.
void install_image_readers() {
  install_image_reader(four_cc("RIFF"), read_native_image, native_size_probe);
  install_tiff_reader();
  install_pc_image_readers();
  install_psd_reader();
  install_jpeg_reader();
  install_gif_reader();
  install_pict_reader();
  install_pyramid_reader();
}
