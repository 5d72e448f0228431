// The JPEG reader: the codec's calls in their order, its callbacks over the open file, and the
// conversion of its bands (grey rows, or red, green and blue planes) into packed pixels.
#include "fileformats/jpeg/jpeg_reader.h"

#include <algorithm>

#include "fileformats/file_messages.h"
#include "fileformats/file_stream.h"
#include "fileformats/heap_block.h"
#include "fileformats/image_kinds.h"
#include "fileformats/reader_document.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "platform/jpeg/jpeg_codec.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/units.h"
#include "toolbox/resources.h"

namespace {

// This is the largest int16_t. Rows are written with 16-bit coordinates, and document_for_file is
// told whether both sides fit within it.
constexpr int32_t largest_side = 32767;
// This amount is passed to ensure_memory before each decoder reads its header.
constexpr Size decode_memory = 256'000;
// Only a size probe gives the codec an input buffer of its own, and this is its size.
constexpr int32_t probe_input_bytes = 3072;
// The top byte of each packed pixel is fully set, and red, green and blue follow below it.
constexpr uint32_t opaque = 0xFF00'0000;

// Both values are set once by jpeg_codec_init. While codec_ready is false, read_jpeg returns null
// and the probe leaves the size untouched.
jpeg_library* codec_library = nullptr;
bool codec_ready = false;

// A toolbox error of a data callback is kept by the codec and answered as the codec's number.
int32_t codec_status_of(jpeg_decoder* decoder, OSErr error) {
  if (error == noErr) return jpeg_ok;
  jpeg_report_io_error(decoder, error);
  // End of file gets its own codec code. Every other toolbox error becomes the generic I/O code.
  return error == eofErr ? jpeg_error_end_of_file : jpeg_error_io;
}

// This reads from the current mark of global_stream's parameter block. *count is replaced by the
// bytes actually read, so a short read at the end still hands its bytes over, along with the
// end-of-file status.
int32_t read_from_file(jpeg_decoder* decoder, uint8_t* buffer, int32_t* count) {
  ParamBlockRec& pb = global_stream.pb;
  pb.ioParam.ioBuffer = reinterpret_cast<Ptr>(buffer);
  pb.ioParam.ioReqCount = *count;
  pb.ioParam.ioPosMode = fsAtMark;
  pb.ioParam.ioPosOffset = 0;
  const OSErr error = PBRead(&pb, false);
  *count = int32_t(pb.ioParam.ioActCount);
  return codec_status_of(decoder, error);
}

// The position is absolute, counted from the start of the file.
int32_t seek_in_file(jpeg_decoder* decoder, uint32_t position) {
  ParamBlockRec& pb = global_stream.pb;
  pb.ioParam.ioPosMode = fsFromStart;
  pb.ioParam.ioPosOffset = int32_t(position);
  return codec_status_of(decoder, PBSetFPos(&pb, false));
}

// The fraction done is scaled to progress_complete. For example, 3 of 12 sends a quarter of it.
// When total is 0 the call returns false without touching the progress display.
bool report_progress(jpeg_decoder*, uint32_t done, uint32_t total) {
  if (total == 0) return false;
  return update_progress(uint16_t(double(done) / double(total) * progress_complete));
}

uint32_t file_length() {
  // This works on a copy of the parameter block, so the read/seek block is left as it was.
  // PBGetEOF puts the length in ioMisc, and an error gives 0.
  ParamBlockRec pb = global_stream.pb;
  pb.ioParam.ioMisc = nullptr;
  return PBGetEOF(&pb, false) == noErr ? uint32_t(reinterpret_cast<uintptr_t>(pb.ioParam.ioMisc)) : 0;
}

// One decode or probe's decoder: finished when started and closed when opened, on every way out.
struct codec_session {
  jpeg_decoder* decoder = nullptr;
  bool started = false;
  bool progress_shown = false;
  codec_session() = default;
  codec_session(const codec_session&) = delete;
  codec_session& operator=(const codec_session&) = delete;
  // Teardown runs in the reverse of setup order: the progress display ends first, then a started
  // decode is finished, then the decoder is closed.
  ~codec_session() {
    if (progress_shown) end_progress();
    if (started) jpeg_finish_decode(decoder);
    if (decoder != nullptr) jpeg_close_decoder(decoder);
  }
};

// Opens the decoder over the open file and reads the header: the first status that is not 0.
int32_t start_decoder(codec_session* session, bool with_progress, heap_block* probe_input, jpeg_image_info* info) {
  // Each later step runs only while the status is still jpeg_ok, and on the first failure that
  // status is returned as it is.
  int32_t status = jpeg_open_decoder(codec_library, &session->decoder);
  if (status != jpeg_ok) return status;
  ensure_memory(decode_memory);
  if (probe_input != nullptr) {
    // A probe must supply its own input buffer. Failing to allocate it counts as the codec's
    // no-memory status.
    if (!probe_input->allocate(probe_input_bytes)) return jpeg_error_no_memory;
    if ((status = jpeg_set_input_buffer(session->decoder, probe_input->bytes(), probe_input_bytes)) != jpeg_ok) return status;
  }
  if (with_progress) jpeg_set_progress(session->decoder, report_progress);
  if ((status = jpeg_set_data_source(session->decoder, read_from_file, seek_in_file)) != jpeg_ok) return status;
  jpeg_set_file_length(session->decoder, file_length());
  // started is set before jpeg_start_decode is called, so even a start that fails is finished by
  // the session's destructor.
  session->started = true;
  if ((status = jpeg_start_decode(session->decoder)) != jpeg_ok) return status;
  return jpeg_get_info(session->decoder, info);
}

image_record* report_codec_status(int32_t status) {
  report_error_with_number(message_jpeg_codec_status, status);
  return nullptr;
}

void convert_grey(const uint8_t* values, int32_t width, uint32_t* out) {
  for (int32_t x = 0; x < width; ++x) out[x] = opaque | uint32_t(values[x]) * 0x01'0101u;
}

void convert_colour(const uint8_t* red, const uint8_t* green, const uint8_t* blue, int32_t width, uint32_t* out) {
  for (int32_t x = 0; x < width; ++x) out[x] = opaque | uint32_t(red[x]) << 16 | uint32_t(green[x]) << 8 | blue[x];
}

}  // namespace

bool jpeg_codec_init() {
  codec_ready = jpeg_codec_start(&codec_library) == jpeg_ok;
  return codec_ready;
}

image_record* read_jpeg(const image_name_info* spec, bool replace, bool) {
  if (!codec_ready) return nullptr;
  // The buffers outlive the decoder, which is finished and closed first.
  heap_block out_row, bands[3];
  codec_session session;
  jpeg_image_info info{};
  int32_t status = start_decoder(&session, true, nullptr, &info);
  if (status != jpeg_ok) return report_codec_status(status);
  // CMYK, and every colour code from YCCK upwards, are refused before any memory or document is
  // taken.
  if (info.colour_code == jpeg_colour_cmyk || info.colour_code >= jpeg_colour_ycck) {
    report_error(message_jpeg_colour_space);
    return nullptr;
  }
  const bool grey = info.colour_code == jpeg_colour_grey;
  const int32_t height = info.height, width = info.width;
  uint16_t column_unit = 0, band_height = 0;
  status = jpeg_get_band_geometry(session.decoder, &column_unit, &band_height);
  // A column unit of 0 is reported as an order error, which also keeps the division below from
  // dividing by zero.
  if (status == jpeg_ok && column_unit == 0) status = jpeg_error_order;
  // The column count is the width rounded up to whole units. A width of 1000 with a 16-pixel unit
  // gives 63.
  if (status == jpeg_ok) status = jpeg_set_columns(session.decoder, (uint32_t(width) + column_unit - 1) / column_unit);
  if (status != jpeg_ok) return report_codec_status(status);
  // A grey band holds rows of row_bytes each. In colour, each of the three planes holds one byte
  // per pixel. A 1000-wide colour image with 16-row bands needs 16,000 bytes per plane.
  const int64_t band_bytes = int64_t(band_height) * width * (grey ? info.bytes_per_pixel : 1);
  if (!out_row.allocate(int64_t(width) * 4) || !bands[0].allocate(band_bytes) ||
      (!grey && (!bands[1].allocate(band_bytes) || !bands[2].allocate(band_bytes)))) {
    report_error(message_no_memory);
    return nullptr;
  }
  // This is worked out before the document is made. On a decode failure, a new document is
  // disposed, but the current document being replaced is kept.
  const bool into_current = replace && current_document != nullptr;
  image_record* document =
      document_for_file(spec, replace, height, width, height <= largest_side && width <= largest_side);
  if (document == nullptr) return nullptr;
  Str255 message;
  GetIndString(message, 1, message_jpeg_progress);
  begin_progress(message);
  // With this flag set, every way out of the function below ends the progress display.
  session.progress_shown = true;
  const uint32_t row_bytes = uint32_t(width) * (grey ? info.bytes_per_pixel : 1);
  uint8_t* const planes[3] = {bands[0].bytes(), bands[1].bytes(), bands[2].bytes()};
  for (int32_t top = 0; top < height; top += band_height) {
    // Grey decodes into one buffer. Colour decodes into the three planes, and the single-buffer
    // argument stays null.
    status = jpeg_decode_band(session.decoder, grey ? planes[0] : nullptr, grey ? nullptr : planes, row_bytes);
    if (status == jpeg_ok) status = jpeg_advance(session.decoder);
    if (status != jpeg_ok) {
      if (!into_current) dispose_image_record(document);
      progress.cancelled = 0;
      return report_codec_status(status);
    }
    // The last band may be partial. With a height of 100 and 16-row bands, the band at top 96
    // writes only rows 96 to 99.
    for (int32_t r = 0; r < band_height && top + r < height; ++r) {
      const size_t at = size_t(r) * row_bytes;
      if (grey)
        convert_grey(planes[0] + at, width, out_row.longs());
      else
        convert_colour(planes[0] + at, planes[1] + at, planes[2] + at, width, out_row.longs());
      write_pixel_row(&document->image_grid, int16_t(top + r), 0, int16_t(width), out_row.longs());
    }
  }
  // The codec gives the resolution as 16.16 fixed point, so 72 dpi arrives as 4,718,592 and is
  // divided back to 72 here.
  document->resolution = float(units_identity(float(info.resolution / 65'536.0)));
  return document;
}

void jpeg_size_probe(short ref_num, int32_t* height, int32_t* width) {
  if (!codec_ready) return;
  // The stream is reset and given this file's reference number, because the data callbacks always
  // read through global_stream.
  global_stream = {};
  global_stream.pb.ioParam.ioRefNum = ref_num;
  heap_block input;
  codec_session session;
  jpeg_image_info info{};
  // On any failure the caller's values are left unchanged. probe_image_file has already zeroed
  // them.
  if (start_decoder(&session, false, &input, &info) != jpeg_ok) return;
  *height = info.height;
  *width = info.width;
}

void install_jpeg_reader() {
  jpeg_codec_init();
  install_image_reader(four_cc("JPEG"), read_jpeg, jpeg_size_probe);
}
