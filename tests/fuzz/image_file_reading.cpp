#include "tests/fuzz/image_file_reading.h"

#include "fileformats/document_files.h"
#include "fileformats/image_kinds.h"
#include "imagestore/image/image_neighbours.h"
#include "imagestore/image/image_record.h"
#include "imagestore/tiles/tile_pool.h"
#include "masks/frisket_records.h"
#include "masks/shape_geometry/cubic_flattening.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "tests/fuzz/fuzz_support.h"
#include "toolbox/cursors.h"
#include "toolbox/files.h"

void image_file_reading_start() {
  fuzz_start();
  image_neighbours.free_frisket_ring = free_frisket_ring;
  install_image_readers();
  // The PICT reader shows its progress dialog at once; the harness has no screen for it.
  progress.silent = 1;
  // What stays once used, made before the first run counts its blocks: the watch cursor that the
  // readers show (a resource of the porting library's file) and the path buffers that flatten
  // the friskets of Photoshop paths.
  GetCursor(watch_cursor);
  alloc_path_buffers();
}

namespace {

// The open dialog's size probe of the file's kind.
void probe_size(const image_name_info& spec) {
  Str63 name;
  std::copy(spec.name, spec.name + spec.name[0] + 1, name);
  HParamBlockRec pb{};
  pb.ioParam.ioNamePtr = name;
  if (PBHGetFInfo(&pb, false) != noErr) return;
  const image_kind* kind = find_image_kind(pb.fileParam.ioFlFndrInfo.fdType);
  if (kind == nullptr || kind->probe == nullptr) return;
  pb = HParamBlockRec{};
  pb.ioParam.ioNamePtr = name;
  pb.ioParam.ioPermssn = fsRdPerm;
  if (PBHOpen(&pb, false) != noErr) return;
  int32_t height = 0, width = 0;
  kind->probe(pb.ioParam.ioRefNum, &height, &width);
  ParamBlockRec close{};
  close.ioParam.ioRefNum = pb.ioParam.ioRefNum;
  PBClose(&close, false);
}

void read_once(const char* name) {
  init_tile_pool();
  image_name_info spec{0, 0, {}};
  fuzz_pname(name, spec.name);
  image_record* document = nullptr;
  int16_t kind = 0;
  if (read_image_by_type(&spec, false, true, &document, &kind)) dispose_image_record(document);
  current_document = nullptr;
  probe_size(spec);
  discard_tile_pool();
}

}  // namespace

void read_image_file_bytes(const char* name, const uint8_t* data, size_t size) {
  fuzz_put_file(name, data, size);
  {
    // These readers make the image before its rows, so a few header bytes can make one larger
    // than memory: the tile store then pages to its scratch file and keeps that file's slot map,
    // grown, for later documents. A first read lets it grow; the second is held to its blocks.
    fuzz_run first;
    first.allow(fuzz_reader_budget);
    read_once(name);
  }
  fuzz_run run;
  read_once(name);
}
