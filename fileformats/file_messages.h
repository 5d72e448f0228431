// The messages (items of string list 1) the file readers and writers report.
#pragma once

#include <cstdint>

enum file_message : int16_t {
  message_no_memory = 11,
  message_damaged_rows = 17,
  message_too_many_files = 18,
  message_unreadable_file = 19,
  message_no_document = 73,
  message_unknown_pixel_kind = 210,
  message_layer_name = 239,  // a format: "%d" becomes the layer's number
  message_no_layer_memory = 249,
  message_cannot_open_file = 347,  // a format: "%s" becomes the file's name
  message_no_shape_memory = 548,
  message_shape_unreadable = 549,
  message_save_disk_full = 556,
  message_save_failed = 557,
};
