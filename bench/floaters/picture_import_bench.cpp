// A 4000 x 4000 picture of pixels on the scrap imported as the clipboard floater, beside
// pixman_blt of the same pixels. The import plays the picture once for each band of 128,000
// bytes (seven rows here); each playing unpacks only the band's rows. It takes about a second:
// it runs once.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <filesystem>
#include <vector>

#include "floaters/clipboard.h"
#include "floaters/floater_records.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_pool.h"
#include "imagestore/tiles/tile_store.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/devices.h"
#include "toolbox/scrap.h"

namespace {

constexpr int16_t picture_side = 4000;

// Each channel is a different linear mix of x and y taken mod 256, and the top byte stays 0. The
// same function fills the picture and checks the import. For (1, 3999) red is 12004 % 256 = 228,
// green is 43994 % 256 = 218 and blue is 4012 % 256 = 172.
uint32_t picture_pixel(int32_t x, int32_t y) {
  return uint32_t(x * 7 + y * 3) % 256 << 16 | uint32_t(x * 5 + y * 11) % 256 << 8 | uint32_t(x * 13 + y) % 256;
}

// Once: the tile pool for the floater, and a picture of one CopyBits of the pixels on the scrap.
bool put_picture_on_scrap() {
  // -1 means not yet tried and 1 means the scrap holds the picture. 0 is set before the first step
  // that can fail, so a setup that returned false is never tried again and every later call also
  // gives false.
  static int made = -1;
  if (made >= 0) return made == 1;
  made = 0;
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  init_file_manager(folder.string(), folder.string());
  discard_tile_pool();
  // The budget is the heap already in use plus 1300 tile buffers for the floater, plus 400 MiB for
  // the two 64,000,000-byte GWorlds and the picture.
  heap_budget_set(heap_bytes_in_use() + Size(1300) * tile_buffer_bytes + Size(400) * 1024 * 1024);
  init_tile_pool();
  InitGraf();
  const Rect frame = {0, 0, picture_side, picture_side};
  GWorldPtr pixels = nullptr, recording = nullptr;
  if (NewGWorld(&pixels, 32, &frame, nullptr, nullptr, 0) != noErr) return false;
  if (NewGWorld(&recording, 32, &frame, nullptr, nullptr, 0) != noErr) return false;
  PixMapHandle source = GetGWorldPixMap(pixels);
  for (int32_t y = 0; y < picture_side; ++y) {
    // The top bits of a PixMap's rowBytes are flags, so the mask leaves only the byte stride.
    auto* row = reinterpret_cast<uint32_t*>((**source).baseAddr + size_t(y) * size_t((**source).rowBytes & 0x3FFF));
    for (int32_t x = 0; x < picture_side; ++x) row[x] = picture_pixel(x, y);
  }
  CGrafPtr saved_port = nullptr;
  GDHandle saved_device = nullptr;
  // The caller's port and device are saved here and restored before the GWorlds are disposed, so
  // no port is left pointing at a freed world.
  GetGWorld(&saved_port, &saved_device);
  SetGWorld(recording, nullptr);
  ClipRect(&frame);
  PicHandle picture = OpenPicture(&frame);
  CopyBits(reinterpret_cast<const BitMap*>(*source), &reinterpret_cast<GrafPtr>(recording)->portBits, &frame, &frame,
           srcCopy, nullptr);
  ClosePicture();
  ZeroScrap();
  // The handle is locked so that *picture stays where it is while PutScrap copies the picture's
  // bytes. After that copy, the picture can be killed.
  HLock(reinterpret_cast<Handle>(picture));
  PutScrap(int32_t(GetHandleSize(reinterpret_cast<Handle>(picture))), four_cc("PICT"), *picture);
  KillPicture(picture);
  SetGWorld(saved_port, saved_device);
  DisposeGWorld(recording);
  DisposeGWorld(pixels);
  made = 1;
  return true;
}

void BM_picture_import(benchmark::State& state) {
  if (!put_picture_on_scrap()) {
    state.SkipWithError("no picture");
    return;
  }
  std::vector<uint32_t> row(static_cast<size_t>(picture_side));
  for (auto _ : state) {
    // The flag is cleared before every import, so each pass starts from the same state as the
    // first.
    clipboard_owned = 0;
    import_scrap();
    if (clipboard_floater == nullptr) {
      state.SkipWithError("the picture was not imported");
      break;
    }
  }
  if (clipboard_floater != nullptr) {
    // The check runs after timing, on the last row. Only the low 24 bits are compared, because the
    // source's top byte is 0 and the floater's alpha byte is not checked.
    read_pixel_row(&image_of(clipboard_floater)->image_grid, picture_side - 1, 0, picture_side, row.data());
    if ((row[1] & 0x00FFFFFF) != picture_pixel(1, picture_side - 1)) state.SkipWithError("the pixels differ");
  }
  discard_clipboard();
  state.SetItemsProcessed(state.iterations() * int64_t(picture_side) * picture_side);
}

void BM_picture_import_reference(benchmark::State& state) {
  std::vector<uint32_t> source(size_t(picture_side) * picture_side), destination(source.size());
  for (int32_t y = 0; y < picture_side; ++y)
    for (int32_t x = 0; x < picture_side; ++x) source[size_t(y) * picture_side + size_t(x)] = picture_pixel(x, y);
  for (auto _ : state) {
    // pixman_blt strides are counted in uint32_t units, so picture_side is one row. Both sides are
    // 32 bits per pixel, which makes this a plain copy.
    pixman_blt(source.data(), destination.data(), picture_side, picture_side, 32, 32, 0, 0, 0, 0, picture_side,
               picture_side);
    benchmark::DoNotOptimize(destination.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(picture_side) * picture_side);
}

}  // namespace

// One import takes about a second, so a single iteration is enough.
BENCHMARK(BM_picture_import)->Name("ImportPicture4000/engine")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_picture_import_reference)->Name("ImportPicture4000/reference")->Unit(benchmark::kMillisecond);
