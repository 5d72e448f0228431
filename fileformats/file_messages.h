// The messages (items of string list 1) the file readers and writers report.
#pragma once

#include <cstdint>

enum file_message : int16_t {
  message_no_memory = 11,
  message_damaged_rows = 17,
  message_too_many_files = 18,
  message_unreadable_file = 19,
  message_tiff_progress = 27,          // "Reading the TIFF image..."
  message_pict_progress = 29,
  message_tiff_no_image = 36,          // the directory chain holds no usable image
  message_tiff_compression = 37,       // a coding the reader does not know
  message_tiff_bits = 38,              // bits a sample it does not read
  message_tiff_planar = 39,            // a planar configuration it does not read
  message_not_tiff = 40,
  message_tiff_private_coding = 41,    // Compression 32865
  message_tiff_damaged_strips = 42,    // a strip or row failed to decode
  message_no_document = 73,
  message_unknown_pixel_kind = 210,
  message_tiff_photometric = 211,      // a PhotometricInterpretation of 4 or more
  message_layer_name = 239,  // a format: "%d" becomes the layer's number
  message_no_layer_memory = 249,
  message_cannot_open_file = 347,  // a format: "%s" becomes the file's name
  message_gif_progress = 406,
  message_not_gif = 408,           // no GIF signature, or a block the reader cannot pass
  message_gif_version = 409,       // a GIF signature of another version
  message_gif_damaged = 410,       // the image data does not decode
  message_gif_pool_full = 412,     // the decoder's string pool ran out
  message_jpeg_progress = 444,
  message_jpeg_codec_status = 445,  // a format: "%d" becomes the codec's status number
  message_jpeg_colour_space = 453,  // CMYK and YCCK images
  message_no_shape_memory = 548,
  message_shape_unreadable = 549,
  message_save_disk_full = 556,
  message_save_failed = 557,
};
