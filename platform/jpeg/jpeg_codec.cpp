// The JPEG codec over libjpeg-turbo.
//
// libjpeg reports a fatal error by calling the error manager's error_exit, which must not
// return. Here it jumps back to the codec call that is running: every call that reaches into
// libjpeg sets its jump point first and answers the status the error left. Between a jump point
// and libjpeg there are only this file's own frames, none of which holds an object with a
// destructor, so the jump skips no clean-up.
#include "platform/jpeg/jpeg_codec.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// The size of the buffer inside each decoder that the read callback fills, unless
// jpeg_set_input_buffer supplies another.
constexpr int32_t own_input_size = 4096;
// libjpeg's working memory for one decode (a progressive image keeps all its coefficients).
constexpr long decoder_memory_limit = 256L << 20;

// manager must stay the first member, because on_error_exit casts common->err back to this struct.
struct codec_error_manager {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  // The first status set wins: fail_with sets it before jumping, and on_error_exit derives one
  // from the message only while it is still jpeg_ok.
  int32_t status;
};

}  // namespace

// One shared instance; jpeg_open_decoder refuses a library whose started flag jpeg_codec_start has
// not set.
struct jpeg_library {
  bool started;
};

// One decode session. The calls run in this order: open, set data source, start decode, get info
// and band geometry, set columns, then decode band and advance once per band, then finish and
// close.
struct jpeg_decoder {
  jpeg_decompress_struct info;
  codec_error_manager error;
  jpeg_source_mgr source;
  jpeg_progress_mgr progress_manager;
  jpeg_read_proc read;
  jpeg_seek_proc seek;
  jpeg_progress_proc progress;
  // Points at own_input unless the caller gave a buffer of its own before the header was read.
  uint8_t* input;
  int32_t input_size;
  uint32_t file_length;  // 0: not known
  uint32_t position;     // of the next byte the read callback gives
  // The first nonzero error reported through jpeg_report_io_error; later ones are ignored.
  int32_t io_error;
  bool header_read;
  bool decompressing;
  bool band_decoded;     // the current band was given and not yet advanced from
  // Stays 0 until jpeg_get_band_geometry runs, and jpeg_set_columns refuses a zero band height.
  uint16_t band_height;
  uint16_t column_unit;
  // A one-row scanline buffer from libjpeg's image pool, released with the image when the decode
  // is aborted or destroyed.
  JSAMPARRAY row;
  uint8_t own_input[own_input_size];
};

namespace {

jpeg_library the_library;

// client_data is set to the decoder in jpeg_open_decoder, right after the decompressor is created.
jpeg_decoder* decoder_of(j_common_ptr common) { return static_cast<jpeg_decoder*>(common->client_data); }

// Memory errors, unimplemented features and calls out of order get statuses of their own; every
// other libjpeg error is taken as bad data.
int32_t status_of_message(int code) {
  switch (code) {
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:
    case JERR_VIRTUAL_BUG:
      return jpeg_error_no_memory;
    case JERR_NOT_COMPILED:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_NOTIMPL:
      return jpeg_error_unsupported;
    case JERR_BAD_STATE:
      return jpeg_error_order;
    default:
      return jpeg_error_bad_data;
  }
}

// Never returns: the jump lands in whichever codec call last ran setjmp on this decoder.
[[noreturn]] void on_error_exit(j_common_ptr common) {
  auto* error = reinterpret_cast<codec_error_manager*>(common->err);
  if (error->status == jpeg_ok) error->status = status_of_message(common->err->msg_code);
  std::longjmp(error->jump, 1);
}

// Warnings (a damaged stretch of data that libjpeg steps over) are not shown.
void on_output_message(j_common_ptr) {}

// Lets the source and progress callbacks end the decode with their own status, which on_error_exit
// then keeps.
[[noreturn]] void fail_with(j_common_ptr common, int32_t status) {
  reinterpret_cast<codec_error_manager*>(common->err)->status = status;
  on_error_exit(common);
}

void on_init_source(j_decompress_ptr) {}
void on_term_source(j_decompress_ptr) {}

// The next bytes from the read callback. Bytes that came with an error are used; a read that
// gives none ends the decode with the callback's error (the end of the file when it gave none).
boolean on_fill_input(j_decompress_ptr info) {
  jpeg_decoder* d = decoder_of(reinterpret_cast<j_common_ptr>(info));
  int32_t count = d->input_size;
  // With a known length, the request is trimmed to the bytes left: length 10000 at position 8192
  // with a 4096-byte buffer asks for 1808. An unknown length (0), or a position at or past it,
  // asks for the full size.
  if (d->file_length > d->position && d->file_length - d->position < uint32_t(count))
    count = int32_t(d->file_length - d->position);
  const int32_t status = d->read(d, d->input, &count);
  // A count larger than the buffer is treated like no bytes at all, so libjpeg never reads beyond
  // the buffer.
  if (count > 0 && count <= d->input_size) {
    d->position += uint32_t(count);
    d->source.next_input_byte = d->input;
    d->source.bytes_in_buffer = size_t(count);
    return TRUE;
  }
  // fail_with jumps out, so nothing returns along this path.
  fail_with(reinterpret_cast<j_common_ptr>(info), status != jpeg_ok ? status : jpeg_error_end_of_file);
}

void on_skip_input(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  jpeg_source_mgr& source = *info->src;
  // The buffer is drained and refilled as often as needed, and the rest is skipped within the last
  // fill. For example, skipping 5000 with 1000 buffered refills once with 4096 bytes and skips
  // 4000 of them.
  while (count > long(source.bytes_in_buffer)) {
    count -= long(source.bytes_in_buffer);
    source.bytes_in_buffer = 0;
    on_fill_input(info);
  }
  source.next_input_byte += count;
  source.bytes_in_buffer -= size_t(count);
}

void on_progress(j_common_ptr common) {
  jpeg_decoder* d = decoder_of(common);
  if (d->progress == nullptr) return;
  const jpeg_progress_mgr& p = *common->progress;
  // Passes and counters are clamped so the total is at least 1 and done never exceeds it;
  // completed 1 of 3 passes at counter 40 of 100 reports 140 of 300.
  const uint64_t limit = uint64_t(p.pass_limit > 0 ? p.pass_limit : 1);
  const uint64_t total = uint64_t(p.total_passes > 0 ? p.total_passes : 1) * limit;
  const uint64_t done = uint64_t(p.completed_passes > 0 ? p.completed_passes : 0) * limit + uint64_t(p.pass_counter > 0 ? p.pass_counter : 0);
  // A nonzero answer from the caller's callback cancels the decode through the error jump.
  if (d->progress(d, uint32_t(done < total ? done : total), uint32_t(total))) fail_with(common, jpeg_error_cancelled);
}

}  // namespace

int32_t jpeg_codec_start(jpeg_library** library) {
  if (library == nullptr) return jpeg_error_order;
  // Each call hands back the same shared library.
  the_library.started = true;
  *library = &the_library;
  return jpeg_ok;
}

int32_t jpeg_open_decoder(jpeg_library* library, jpeg_decoder** decoder) {
  if (decoder == nullptr) return jpeg_error_order;
  *decoder = nullptr;
  if (library == nullptr || !library->started) return jpeg_error_not_started;
  auto* d = new (std::nothrow) jpeg_decoder{};
  if (d == nullptr) return jpeg_error_no_memory;
  d->info.err = jpeg_std_error(&d->error.manager);
  d->error.manager.error_exit = on_error_exit;
  d->error.manager.output_message = on_output_message;
  // An error while the decompressor is being created frees the decoder and returns the error's
  // status, leaving the caller's pointer null.
  if (setjmp(d->error.jump)) {
    const int32_t status = d->error.status;
    delete d;
    return status;
  }
  jpeg_create_decompress(&d->info);
  d->info.client_data = d;
  d->info.mem->max_memory_to_use = decoder_memory_limit;
  d->source.init_source = on_init_source;
  d->source.fill_input_buffer = on_fill_input;
  d->source.skip_input_data = on_skip_input;
  d->source.resync_to_restart = jpeg_resync_to_restart;
  d->source.term_source = on_term_source;
  d->info.src = &d->source;
  d->progress_manager.progress_monitor = on_progress;
  d->info.progress = &d->progress_manager;
  // The decoder's own buffer is used until jpeg_set_input_buffer replaces it.
  d->input = d->own_input;
  d->input_size = own_input_size;
  *decoder = d;
  return jpeg_ok;
}

void jpeg_set_progress(jpeg_decoder* decoder, jpeg_progress_proc progress) {
  if (decoder != nullptr) decoder->progress = progress;
}

int32_t jpeg_set_data_source(jpeg_decoder* decoder, jpeg_read_proc read, jpeg_seek_proc seek) {
  if (decoder == nullptr || read == nullptr || seek == nullptr) return jpeg_error_order;
  decoder->read = read;
  decoder->seek = seek;
  return jpeg_ok;
}

int32_t jpeg_set_input_buffer(jpeg_decoder* decoder, uint8_t* buffer, int32_t size) {
  // The buffer can be changed only before the header is read, since libjpeg's source then holds
  // pointers into the current one.
  if (decoder == nullptr || buffer == nullptr || size < 1 || decoder->header_read) return jpeg_error_order;
  decoder->input = buffer;
  decoder->input_size = size;
  return jpeg_ok;
}

void jpeg_set_file_length(jpeg_decoder* decoder, uint32_t length) {
  if (decoder != nullptr) decoder->file_length = length;
}

int32_t jpeg_start_decode(jpeg_decoder* d) {
  if (d == nullptr || d->read == nullptr || d->header_read) return jpeg_error_order;
  // The status is reset so that an error left by an earlier call does not mask this decode's own.
  d->error.status = jpeg_ok;
  // The source is rewound and the position reset, so the length limit is measured from byte 0.
  if (const int32_t status = d->seek(d, 0); status != jpeg_ok) return status;
  d->position = 0;
  if (setjmp(d->error.jump)) return d->error.status;
  // TRUE requires an image, so a stream that holds only tables ends in an error through the jump.
  jpeg_read_header(&d->info, TRUE);
  d->header_read = true;
  return jpeg_ok;
}

int32_t jpeg_get_info(jpeg_decoder* d, jpeg_image_info* info) {
  if (d == nullptr || info == nullptr || !d->header_read) return jpeg_error_order;
  const jpeg_decompress_struct& j = d->info;
  switch (j.density_unit) {
    case 1:
      // Dots per inch as 16.16: 300 dpi gives 300 << 16.
      info->resolution = int32_t(j.X_density) << 16;
      break;
    case 2:
      // Dots per centimetre times 2.54 gives dots per inch: 118 becomes about 299.7.
      info->resolution = int32_t(j.X_density * 2.54 * 65'536.0);
      break;
    default:
      // No unit, which gives only an aspect ratio, or an unknown unit is reported as 72 dpi.
      info->resolution = 72 << 16;
      break;
  }
  info->width = uint16_t(j.image_width);
  info->height = uint16_t(j.image_height);
  switch (j.jpeg_color_space) {
    case JCS_GRAYSCALE:
      info->colour_code = jpeg_colour_grey;
      break;
    case JCS_YCbCr:
      info->colour_code = jpeg_colour_ycc;
      break;
    case JCS_RGB:
      info->colour_code = jpeg_colour_rgb;
      break;
    case JCS_CMYK:
      info->colour_code = jpeg_colour_cmyk;
      break;
    case JCS_YCCK:
      info->colour_code = jpeg_colour_ycck;
      break;
    default:
      info->colour_code = jpeg_colour_unknown;
      break;
  }
  // Every space but grey is reported with 3 bytes per pixel, which matches jpeg_set_columns asking
  // libjpeg for RGB output unless the image is grey.
  info->bytes_per_pixel = info->colour_code == jpeg_colour_grey ? 1 : 3;
  return jpeg_ok;
}

int32_t jpeg_get_band_geometry(jpeg_decoder* d, uint16_t* column_unit, uint16_t* band_height) {
  if (d == nullptr || column_unit == nullptr || band_height == nullptr || !d->header_read) return jpeg_error_order;
  // A band is one row of minimum coded units, the rows libjpeg decodes together.
  d->column_unit = uint16_t(DCTSIZE * (d->info.max_h_samp_factor > 0 ? d->info.max_h_samp_factor : 1));
  d->band_height = uint16_t(DCTSIZE * (d->info.max_v_samp_factor > 0 ? d->info.max_v_samp_factor : 1));
  *column_unit = d->column_unit;
  *band_height = d->band_height;
  return jpeg_ok;
}

int32_t jpeg_set_columns(jpeg_decoder* d, uint32_t units) {
  if (d == nullptr || d->band_height == 0 || d->decompressing) return jpeg_error_order;
  // The width in column units must cover the whole image: a 100-pixel image with a 16-pixel unit
  // needs at least 7 units.
  if (uint64_t(units) * d->column_unit < d->info.image_width) return jpeg_error_order;
  if (setjmp(d->error.jump)) return d->error.status;
  // Grey stays grey; every other space, CMYK included, is asked for as RGB.
  d->info.out_color_space = d->info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&d->info);
  d->decompressing = true;
  // The row is allocated after jpeg_start_decompress, when output_width and output_components are
  // known.
  d->row = (*d->info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d->info), JPOOL_IMAGE,
                                        d->info.output_width * JDIMENSION(d->info.output_components), 1);
  return jpeg_ok;
}

int32_t jpeg_decode_band(jpeg_decoder* d, uint8_t* interleaved, uint8_t* const planes[3], uint32_t row_bytes) {
  if (d == nullptr || !d->decompressing || d->band_decoded) return jpeg_error_order;
  const bool grey = d->info.output_components == 1;
  const JDIMENSION width = d->info.output_width;
  // Grey output goes to one buffer and colour to three planes; each row of either must hold at
  // least the image width.
  if (grey ? interleaved == nullptr || row_bytes < width
           : planes == nullptr || planes[0] == nullptr || planes[1] == nullptr || planes[2] == nullptr || row_bytes < width)
    return jpeg_error_order;
  if (setjmp(d->error.jump)) return d->error.status;
  // The last band can be short: the loop stops at the image's last scanline and leaves the
  // remaining rows of the caller's buffers untouched.
  for (uint32_t r = 0; r < d->band_height && d->info.output_scanline < d->info.output_height; ++r) {
    jpeg_read_scanlines(&d->info, d->row, 1);
    const JSAMPLE* from = d->row[0];
    if (grey) {
      for (JDIMENSION x = 0; x < width; ++x) interleaved[size_t(r) * row_bytes + x] = from[x];
    } else {
      // libjpeg's RGB output has three interleaved bytes per pixel; each byte goes to its own
      // plane at the same offset.
      for (JDIMENSION x = 0; x < width; ++x, from += 3) {
        const size_t at = size_t(r) * row_bytes + x;
        planes[0][at] = from[0];
        planes[1][at] = from[1];
        planes[2][at] = from[2];
      }
    }
  }
  // The band must be acknowledged with jpeg_advance before the next one can be decoded.
  d->band_decoded = true;
  return jpeg_ok;
}

int32_t jpeg_advance(jpeg_decoder* d) {
  if (d == nullptr || !d->band_decoded) return jpeg_error_order;
  d->band_decoded = false;
  return jpeg_ok;
}

// Only the first error is kept, so the earliest failure is the one reported.
void jpeg_report_io_error(jpeg_decoder* decoder, int32_t os_error) {
  if (decoder != nullptr && decoder->io_error == 0) decoder->io_error = os_error;
}

int32_t jpeg_io_error(const jpeg_decoder* decoder) { return decoder != nullptr ? decoder->io_error : 0; }

void jpeg_finish_decode(jpeg_decoder* d) {
  if (d == nullptr) return;
  // Aborting releases the image's memory without reading the rest of the file.
  jpeg_abort_decompress(&d->info);
  d->header_read = d->decompressing = d->band_decoded = false;
}

void jpeg_close_decoder(jpeg_decoder* d) {
  if (d == nullptr) return;
  // This releases all of libjpeg's memory for the decoder, an unfinished decode included, before
  // the decoder itself is freed.
  jpeg_destroy_decompress(&d->info);
  delete d;
}
