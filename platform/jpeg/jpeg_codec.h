// The JPEG codec: a small decoder interface over libjpeg-turbo, called in a fixed order.
//
// A run starts the codec once (jpeg_codec_start). A decode or a size probe then opens its own
// decoder, gives it the data callbacks (and a progress callback), the file's length, starts it
// (the header is read), asks for the image information, and for a decode the band geometry, the
// column count and one band after another; it finishes and closes the decoder. Every call
// answers a status: 0, or one of the codec's error numbers below. A libjpeg error never unwinds
// the caller's frames: each call catches it and answers its status.
#pragma once

#include <cstdint>

enum jpeg_status : int32_t {
  jpeg_ok = 0,
  jpeg_error_end_of_file = 5110,  // the file ended before the image did
  jpeg_error_bad_data = 5200,     // the data is not JPEG data, or is damaged
  jpeg_error_unsupported = 5210,  // JPEG data of a form libjpeg does not decode
  jpeg_error_no_memory = 5300,
  jpeg_error_io = 5430,           // a read or position error other than the end of the file
  jpeg_error_order = 5500,        // a call out of its order, or with bad arguments
  jpeg_error_cancelled = 5600,    // the progress callback asked to stop
  jpeg_error_not_started = 5700,  // the codec was never started
};

// The colour spaces of the image information.
enum jpeg_colour_code : uint16_t {
  jpeg_colour_unknown = 101,
  jpeg_colour_grey = 102,
  jpeg_colour_ycc = 103,   // YCbCr, the usual colour JPEG
  jpeg_colour_cmyk = 104,
  jpeg_colour_rgb = 105,
  jpeg_colour_ycck = 106,
};

struct jpeg_image_info {
  int32_t resolution;        // pixels per inch, 16.16 fixed point (72 when the file gives none)
  uint16_t width;
  uint16_t height;
  uint16_t bytes_per_pixel;  // of an interleaved row: 1 for grey, 3 for colour
  uint16_t colour_code;
};

struct jpeg_library;
struct jpeg_decoder;

// The data callbacks: read up to *count bytes at the current position (*count becomes the bytes
// read), set the position from the start of the file. Each answers 0 or an error number.
using jpeg_read_proc = int32_t (*)(jpeg_decoder* decoder, uint8_t* buffer, int32_t* count);
using jpeg_seek_proc = int32_t (*)(jpeg_decoder* decoder, uint32_t position);
// Progress: done of total; true asks the decode to stop.
using jpeg_progress_proc = bool (*)(jpeg_decoder* decoder, uint32_t done, uint32_t total);

// Starts the codec for the run; the library stays for the run.
int32_t jpeg_codec_start(jpeg_library** library);

int32_t jpeg_open_decoder(jpeg_library* library, jpeg_decoder** decoder);
void jpeg_set_progress(jpeg_decoder* decoder, jpeg_progress_proc progress);
int32_t jpeg_set_data_source(jpeg_decoder* decoder, jpeg_read_proc read, jpeg_seek_proc seek);
// The caller's buffer for the file's bytes (the decoder keeps one of its own otherwise).
int32_t jpeg_set_input_buffer(jpeg_decoder* decoder, uint8_t* buffer, int32_t size);
void jpeg_set_file_length(jpeg_decoder* decoder, uint32_t length);
// Goes to the start of the file and reads the header.
int32_t jpeg_start_decode(jpeg_decoder* decoder);
int32_t jpeg_get_info(jpeg_decoder* decoder, jpeg_image_info* info);
// The band's height in rows, and the unit in which the caller gives the row's width.
int32_t jpeg_get_band_geometry(jpeg_decoder* decoder, uint16_t* column_unit, uint16_t* band_height);
// The number of column units that cover the row: decoding starts.
int32_t jpeg_set_columns(jpeg_decoder* decoder, uint32_t units);
// Decodes the current band: grey into interleaved (row_bytes a row), colour into the three
// planes red, green, blue (row_bytes a row). The last band holds the rows that remain.
int32_t jpeg_decode_band(jpeg_decoder* decoder, uint8_t* interleaved, uint8_t* const planes[3], uint32_t row_bytes);
// Moves on to the next band.
int32_t jpeg_advance(jpeg_decoder* decoder);
// A data callback's I/O error (a toolbox error number), kept with the decoder.
void jpeg_report_io_error(jpeg_decoder* decoder, int32_t os_error);
int32_t jpeg_io_error(const jpeg_decoder* decoder);
// Ends a started decode; closing frees the decoder.
void jpeg_finish_decode(jpeg_decoder* decoder);
void jpeg_close_decoder(jpeg_decoder* decoder);
