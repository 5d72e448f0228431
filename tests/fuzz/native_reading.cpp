/*
 * Serves the native-file fuzz targets: it sets up the image store, reads one input the way opening
 * a file does, and splits or rejoins files at their layer-item chain. Each read starts and ends
 * with a fresh tile pool, so inputs do not share tiles.
 */
#include "tests/fuzz/native_reading.h"

#include "fileformats/document_files.h"
#include "fileformats/native_format.h"
#include "imagestore/image/image_neighbours.h"
#include "imagestore/image/image_record.h"
#include "imagestore/tiles/tile_pool.h"
#include "masks/frisket_records.h"
#include "tests/fileformats/shape_records_switch.h"
#include "tests/fuzz/fuzz_support.h"

void native_reading_start() {
  fuzz_start();
  image_neighbours.free_frisket_ring = free_frisket_ring;
  install_shape_records_for_test(true);
}

void read_native_bytes(const uint8_t* data, size_t size) {
  fuzz_put_file("fuzz.rif", data, size);
  fuzz_run run;
  init_tile_pool();
  image_name_info spec{0, 0, {}};
  fuzz_pname("fuzz.rif", spec.name);
  image_record* document = nullptr;
  int16_t kind = 0;
  // Only a successful read hands back a document to dispose.
  if (read_image_by_type(&spec, false, true, &document, &kind)) dispose_image_record(document);
  // Cleared so the next input finds no pointer to the disposed record.
  current_document = nullptr;
  discard_tile_pool();
}

std::vector<uint8_t> native_layer_chain(const std::vector<uint8_t>& file) {
  if (file.size() < size_t(native_header_bytes)) return {};
  native_header header;
  decode_native_header(file.data(), &header);
  // Zero means no layer items; an offset at or past the end gives no chain either.
  if (header.next_header_offset == 0 || header.next_header_offset >= file.size()) return {};
  return {file.begin() + header.next_header_offset, file.end()};
}

std::vector<uint8_t> native_document_for_chain(const std::vector<uint8_t>& file) {
  if (file.size() < size_t(native_header_bytes)) return file;
  native_header header;
  decode_native_header(file.data(), &header);
  std::vector<uint8_t> document = file;
  // With an offset of 300 in a 500-byte file, the document keeps 300 bytes and its header says
  // 300. With 0, it keeps the whole file and points at its own end.
  if (header.next_header_offset != 0) document.resize(header.next_header_offset);
  header.next_header_offset = uint32_t(document.size());
  encode_native_header(header, document.data());
  return document;
}
