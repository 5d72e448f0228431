// What the targets of the image readers other than the native one share: the image store set up
// for a reader, and one read of a file's bytes as File > Open reads it (the name's extension
// gives the file its type, and so its reader), then the open dialog's size probe of them.
#pragma once

#include <cstddef>
#include <cstdint>

void image_file_reading_start();
void read_image_file_bytes(const char* name, const uint8_t* data, size_t size);
