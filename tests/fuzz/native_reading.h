// What the two native-file targets share: the image store set up for the reader, and one read
// of a file's bytes as File > Open reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

void native_reading_start();
void read_native_bytes(const uint8_t* data, size_t size);

// A file's layer-item chain: its bytes from the first layer item's header on (none when it has
// no layer items). Offsets in a layer item's header count from the header, so the chain reads
// the same after any document.
std::vector<uint8_t> native_layer_chain(const std::vector<uint8_t>& file);
// A document's file with its chain of layer items set to start right after it.
std::vector<uint8_t> native_document_for_chain(const std::vector<uint8_t>& file);
