// Library container files made in a fresh folder (the program's folder, volume -2) beside a
// small tile store, their bytes read and patched directly, and the messages shown collected.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "materials/libraries/library_container.h"
#include "shell/messages.h"
#include "tests/imagestore/tiles_fixture.h"
#include "tests/toolbox/resources_fixture.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

// Fixture that makes library files in a fresh folder and keeps a list of the libraries it opened,
// so that each one is closed even when a test stops early.
class LibraryFolder : public TileStoreTest {
 protected:
  static constexpr short volume = -2;

  // The libraries are closed before the tile store fixture is torn down, so every close still runs
  // while the tile store is set up.
  void TearDown() override {
    for (library_container* lib : opened_libraries_) lib_close(lib);
    TileStoreTest::TearDown();
  }

  std::string path(const std::string& file) const { return (folder_ / file).string(); }

  // A new library of the kind, opened.
  library_container* make_library(const std::string& file, OSType kind = portfolio_kind) {
    const auto name = pascal(file);
    // A file that cannot be created gives nullptr, and nothing is opened or tracked.
    if (!create_library_file(name.data(), volume, kind)) return nullptr;
    return open_library(file);
  }
  library_container* open_library(const std::string& file) {
    const auto name = pascal(file);
    library_container* lib = lib_open(name.data(), volume);
    // Only libraries that opened are tracked, so TearDown never hands lib_close a null pointer.
    if (lib != nullptr) opened_libraries_.push_back(lib);
    return lib;
  }
  void close_library(library_container* lib) {
    // The library leaves the list first, so TearDown does not close it a second time.
    std::erase(opened_libraries_, lib);
    lib_close(lib);
  }

  // Reads the whole file byte for byte, so a test can compare it before and after or patch it with
  // write_bytes.
  std::vector<uint8_t> bytes_of(const std::string& file) const {
    std::ifstream in(path(file), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void write_bytes(const std::string& file, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(path(file), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  static uint32_t be32(const std::vector<uint8_t>& bytes, size_t at) {
    // Big-endian read: bytes 00 00 01 02 give 258.
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
  }
  static void put_be32_at(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    // Writes the most significant byte first; i = 0 shifts by 24, so 258 is written as 00 00 01
    // 02.
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
  }

  // A FLOT body of an image item with no tiles: the header alone, top-level, named.
  static std::vector<uint8_t> floater_body(const std::string& name, uint32_t flags = flot_top_level) {
    // Only the header is sized, so the tile array is empty; the three record positions are set to
    // no_record_position so that none of them points at another record.
    std::vector<uint8_t> body(floater_header_bytes);
    set_body_u32(body.data(), flot_flags, flags);
    set_body_position(body.data(), flot_frisket_position, no_record_position);
    set_body_position(body.data(), flot_thumbnail_position, no_record_position);
    set_body_position(body.data(), flot_spare_position, no_record_position);
    // The name is stored as a length byte followed by its characters.
    body[flot_name] = uint8_t(name.size());
    std::copy(name.begin(), name.end(), body.begin() + flot_name + 1);
    return body;
  }

 private:
  std::vector<library_container*> opened_libraries_;
};
