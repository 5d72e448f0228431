// The TIFF reader over whole files, as File > Open reads them, and the open dialog's size probe
// over the same bytes.
#include <cstdint>

#include "fileformats/document_files.h"
#include "fileformats/image_kinds.h"
#include "imagestore/image/image_record.h"
#include "imagestore/tiles/tile_pool.h"
#include "tests/fuzz/fuzz_support.h"
#include "toolbox/files.h"

namespace {

// The kind is found by the TIFF type itself rather than from the file's Finder information, so the
// probe always uses the TIFF reader's probe on these bytes.
constexpr char file_name[] = "fuzz.tif";

void probe_size(const image_name_info& spec) {
  const image_kind* kind = find_image_kind(four_cc("TIFF"));
  HParamBlockRec pb{};
  Str63 name;
  std::copy(spec.name, spec.name + spec.name[0] + 1, name);
  pb.ioParam.ioNamePtr = name;
  pb.ioParam.ioPermssn = fsRdPerm;
  // When the open fails the probe is skipped, and the close below runs only for a file that did
  // open.
  if (PBHOpen(&pb, false) != noErr) return;
  int32_t height = 0, width = 0;
  kind->probe(pb.ioParam.ioRefNum, &height, &width);
  ParamBlockRec close{};
  close.ioParam.ioRefNum = pb.ioParam.ioRefNum;
  PBClose(&close, false);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_put_file(file_name, data, size);
  // Made after the file is written, so the budget and the heap check on exit cover only the pool,
  // the read and the probe.
  fuzz_run run;
  init_tile_pool();
  image_name_info spec{0, 0, {}};
  fuzz_pname(file_name, spec.name);
  image_record* document = nullptr;
  int16_t kind = 0;
  if (read_image_by_type(&spec, false, true, &document, &kind)) dispose_image_record(document);
  // Cleared whether or not the read succeeded, so every input starts with no current document.
  current_document = nullptr;
  probe_size(spec);
  // Discarded inside the run, so the pool's blocks are back before fuzz_run's destructor compares
  // the heap with what it held on entry.
  discard_tile_pool();
  return 0;
}
