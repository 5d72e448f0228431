// The PICT reader: the header, the band and the colour port it is drawn through, and the
// picture-data procedure that reads the file while the toolbox plays the picture.
#include "fileformats/pict/pict_reader.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "fileformats/file_messages.h"
#include "fileformats/file_stream.h"
#include "fileformats/heap_block.h"
#include "fileformats/image_kinds.h"
#include "fileformats/reader_document.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "masks/frisket_state.h"
#include "shell/messages.h"
#include "shell/pixel_maps.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "shell/units.h"
#include "toolbox/cursors.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"

namespace {

constexpr uint32_t picture_offset = 512;
constexpr int32_t header_bytes = 40;
constexpr int32_t picture_bytes = 10;  // the picture size and frame
constexpr int32_t io_buffer_bytes = 131'072;
constexpr int32_t largest_side = 32767;
constexpr int32_t largest_band_width = 4095;  // the longest row a 32-bit pixel map can describe
constexpr int32_t tile_pixels = 14'400;       // 120 x 120
constexpr uint32_t white_pixel = 0x00FF'FFFF;
constexpr uint16_t end_of_picture = 0x00FF;

uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) { return uint32_t(be16(p)) << 16 | be16(p + 2); }

// The picture header at offset 512, in machine order.
struct pict_header {
  int16_t size;
  Rect frame;
  uint16_t version_opcode;  // 0x0011 in a version 2 picture
  uint16_t version;         // 0x02FF
  uint16_t header_opcode;   // 0x0C00
  uint16_t header_version;  // 0xFFFE for the extended header
  int32_t h_resolution;     // 16.16
  Rect source;
};

Rect swap_rect(const uint8_t* p) { return {int16_t(be16(p)), int16_t(be16(p + 2)), int16_t(be16(p + 4)), int16_t(be16(p + 6))}; }

pict_header swap_pict_header(const uint8_t* p) {
  pict_header h;
  h.size = int16_t(be16(p));
  h.frame = swap_rect(p + 2);
  h.version_opcode = be16(p + 10);
  h.version = be16(p + 12);
  h.header_opcode = be16(p + 14);
  h.header_version = be16(p + 16);
  h.h_resolution = int32_t(be32(p + 20));
  h.source = swap_rect(p + 28);
  return h;
}

bool extended_version_2(const pict_header& h) {
  return h.version_opcode == 0x0011 && h.version == 0x02FF && h.header_opcode == 0x0C00 && h.header_version == 0xFFFE;
}

// The picture's size and resolution, computed in 32 bits.
void picture_size(const pict_header& h, int32_t* height, int32_t* width, double* resolution) {
  const Rect& r = extended_version_2(h) ? h.source : h.frame;
  *height = int32_t(r.bottom) - r.top;
  *width = int32_t(r.right) - r.left;
  *resolution = extended_version_2(h) ? h.h_resolution / 65'536.0 : 72.0;
}

// Where the picture's data comes from while it plays, and how far it has come.
struct pict_source {
  bool direct;        // FSRead on the file; the buffered stream otherwise
  short ref_num;
  uint64_t fetched;   // bytes read for the progress report
  uint64_t total;     // bytes all the bands read; 0 while there is no report
};
pict_source source;

// Reads count bytes at the current position; false when fewer were there.
bool read_picture_bytes(void* buffer, int32_t count) {
  if (!source.direct) return stream_read(&global_stream, buffer, count) == 0;
  long read = count;
  return FSRead(source.ref_num, &read, buffer) == noErr && read == count;
}

void seek_picture(uint32_t position) {
  if (source.direct)
    SetFPos(source.ref_num, fsFromStart, long(position));
  else
    stream_seek(&global_stream, position);
}

// The picture-data procedure: a read that comes up short hands back the end-of-picture opcode,
// so that the drawing stops there.
void pict_get_bits(void* buffer, int16_t byte_count) {
  if (byte_count <= 0) return;
  auto* bytes = static_cast<uint8_t*>(buffer);
  if (!read_picture_bytes(bytes, byte_count)) {
    std::fill(bytes, bytes + byte_count, uint8_t(0));
    bytes[0] = end_of_picture >> 8;
    if (byte_count > 1) bytes[1] = end_of_picture & 0xFF;
    return;
  }
  if (source.total != 0) {
    GrafPtr saved;
    GetPort(&saved);
    progress.no_cancel_check = 1;
    update_progress(uint16_t(std::min<uint64_t>(source.fetched * 65'536 / source.total, progress_complete)));
    progress.no_cancel_check = 0;
    SetPort(saved);
  }
  source.fetched += uint64_t(byte_count);
}

// The band's rows and what they are drawn through, taken apart in their order when the read
// ends.
struct pict_band {
  heap_block pixels;
  int32_t rows = 0;
  PixMapHandle pixel_map = nullptr;
  GrafPtr port = nullptr;
  PixMapHandle port_pixel_map = nullptr;  // the port's own, given back before it is closed
  CQDProcs procs{};
  GrafPtr saved_port = nullptr;
  GDHandle device = nullptr;
  bool progress_shown = false;
  PicHandle picture = nullptr;

  pict_band() = default;
  pict_band(const pict_band&) = delete;
  pict_band& operator=(const pict_band&) = delete;
  ~pict_band() {
    if (port != nullptr) {
      SetPort(port);
      SetPortPix(port_pixel_map);
      CloseCPort(port);
    }
    SetPort(saved_port);
    if (port != nullptr) DisposePtr(reinterpret_cast<Ptr>(port));
    if (pixel_map != nullptr) {
      (**pixel_map).baseAddr = nullptr;
      DisposePixMap(pixel_map);
    }
    if (device != nullptr) end_offscreen_drawing(device);
    if (progress_shown) end_progress();
    if (picture != nullptr) DisposeHandle(reinterpret_cast<Handle>(picture));
    pixels.release();
  }
};

// The largest band memory gives, a whole number of rows: false below one row.
bool allocate_band(pict_band* band, int32_t height, int32_t width) {
  int64_t pixels = std::min<int64_t>(int64_t(width) * height, int64_t(tile_pool_half_target()) * tile_pixels / 2);
  pixels = std::max<int64_t>(pixels, width);
  while (!band->pixels.allocate(pixels * 4)) {
    pixels = pixels * 6 / 10;
    if (pixels < width) return false;
  }
  band->rows = int32_t(std::min<int64_t>(pixels / width, height));
  return true;
}

// Tile buffers beyond a row of tiles and ten more are given back to make room for the band.
void purge_for_band(const image_record* document, int32_t width) {
  const int32_t keep = (width + 119) / 120 + 10;
  if (tile_pool_count() <= keep) return;
  const Size excess = Size(tile_pool_count() - keep) * tile_buffer_bytes;
  purge_tiles_for(document, std::min(excess, tile_free_bytes_for(document)));
}

// The colour port over the band, drawing through pict_get_bits; false when it cannot be made.
bool open_band_port(pict_band* band, int32_t height, int32_t width) {
  band->port = reinterpret_cast<GrafPtr>(NewPtrClear(sizeof(CGrafPort)));
  if (band->port == nullptr) return false;
  OpenCPort(band->port);
  band->port_pixel_map = band->port->portPixMap;
  if (QDError() != noErr) return false;
  SetPortPix(band->pixel_map);
  PortSize(int16_t(width), int16_t(height));
  MovePortTo(0, 0);
  SetStdCProcs(&band->procs);
  band->procs.getPicProc = pict_get_bits;
  band->port->grafProcs = &band->procs;
  SetRectRgn(band->port->visRgn, -30000, -30000, 30000, 30000);
  const RGBColor black = {0, 0, 0}, white = {0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&black);
  RGBBackColor(&white);
  return true;
}

// Plays the picture once for each band and copies the band's rows into the image.
void draw_bands(pict_band* band, image_record* document, int32_t height, int32_t width) {
  uint32_t* pixels = band->pixels.longs();
  const Rect destination = {0, 0, int16_t(height), int16_t(width)};
  for (int32_t top = 0; top < height; top += band->rows) {
    fill_longs_long(pixels, band->rows * width, white_pixel);
    seek_picture(picture_offset);
    uint8_t bytes[picture_bytes] = {};
    read_picture_bytes(bytes, picture_bytes);
    (**band->picture).picSize = int16_t(be16(bytes));
    (**band->picture).picFrame = swap_rect(bytes + 2);
    SetPort(band->port);
    ClipRect(&(**band->pixel_map).bounds);
    DrawPicture(band->picture, &destination);
    for (int32_t r = 0; r < band->rows && top + r < height; ++r)
      write_pixel_row(&document->image_grid, int16_t(top + r), 0, int16_t(width), pixels + size_t(r) * size_t(width));
    Rect& bounds = (**band->pixel_map).bounds;
    bounds.top = int16_t(bounds.top + band->rows);
    bounds.bottom = int16_t(bounds.bottom + band->rows);
  }
}

bool two_digit_name(const image_name_info* spec) {
  return spec->name[0] == 2 && std::isdigit(spec->name[1]) && std::isdigit(spec->name[2]);
}

}  // namespace

image_record* read_pict(const image_name_info* spec, bool replace, bool) {
  source = {two_digit_name(spec), global_stream.pb.ioParam.ioRefNum, 0, 0};
  io_buffer_release release_io_buffer;
  pict_band band;
  GetPort(&band.saved_port);
  uint32_t file_length = 0;
  if (source.direct) {
    long length = 0;
    GetEOF(source.ref_num, &length);
    file_length = uint32_t(length);
  } else {
    if (!io_buffer_alloc(-io_buffer_bytes)) {
      report_error(message_no_memory);
      return nullptr;
    }
    file_length = uint32_t(open_read_stream(&global_stream, 0, 1, 0));
  }
  uint8_t header_data[header_bytes] = {};
  seek_picture(picture_offset);
  if (!read_picture_bytes(header_data, header_bytes)) {
    // A picture shorter than the header may still have its size and frame.
    seek_picture(picture_offset);
    if (!read_picture_bytes(header_data, picture_bytes)) return nullptr;
  }
  const pict_header header = swap_pict_header(header_data);
  int32_t height, width;
  double resolution;
  picture_size(header, &height, &width, &resolution);
  if (height < 2 || width < 2) return nullptr;
  const bool makeable = height <= largest_side && width <= largest_band_width;
  const bool into_current = replace && current_document != nullptr;
  image_record* document = document_for_file(spec, replace, height, width, makeable);
  if (document == nullptr) return nullptr;
  auto give_up = [&](int16_t message) -> image_record* {
    if (!into_current) dispose_image_record(document);
    if (message != 0) report_error(message);
    return nullptr;
  };
  purge_for_band(document, width);
  if (!allocate_band(&band, height, width)) return give_up(message_no_memory);
  band.pixel_map = new_pixmap32_header();
  band.picture = reinterpret_cast<PicHandle>(NewHandle(sizeof(Picture)));
  if (band.pixel_map == nullptr || band.picture == nullptr) return give_up(0);
  set_pixmap32_bounds(band.pixel_map, int16_t(band.rows), int16_t(width), reinterpret_cast<Ptr>(band.pixels.pointer));
  if (!open_band_port(&band, height, width)) return give_up(message_no_memory);
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  Str255 message;
  GetIndString(message, 1, message_pict_progress);
  begin_progress_ex(message, 0);
  band.progress_shown = true;
  band.device = begin_offscreen_drawing();
  const uint64_t bands = uint64_t((height + band.rows - 1) / band.rows);
  source.total = std::max<uint64_t>(bands * file_length, 1);
  source.fetched = picture_offset + picture_bytes;
  draw_bands(&band, document, height, width);
  document->resolution = float(units_identity(float(resolution)));
  frisket_fields_of(document).mask_edited = 1;
  document->mask_changed_rect = {0, 0, int16_t(height), int16_t(width)};
  return document;
}

void pict_size_probe(short ref_num, int32_t* height, int32_t* width) {
  uint8_t bytes[picture_offset + header_bytes];
  if (!read_file_start(ref_num, bytes, picture_offset + picture_bytes)) return;
  // The extended header counts only when the file holds it whole.
  if (!read_file_start(ref_num, bytes, sizeof bytes)) std::fill(bytes + picture_offset + picture_bytes, std::end(bytes), uint8_t(0));
  double resolution;
  picture_size(swap_pict_header(bytes + picture_offset), height, width, &resolution);
}

void install_pict_reader() { install_image_reader(four_cc("PICT"), read_pict, pict_size_probe); }
