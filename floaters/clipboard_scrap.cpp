// The clipboard and the system scrap: the program empties the scrap for its own Copy and
// imports a picture that something outside put there.
#include "floaters/clipboard.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "shell/messages.h"
#include "shell/pixel_maps.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/scrap.h"

// The imported picture's floater, or null when the clipboard is empty; free_clipboard disposes it
// along with the scrap handle, and clipboard_contents reads it.
cruiser* clipboard_floater = nullptr;
Handle clipboard_scrap_handle = nullptr;
// The scrap count seen last. check_scrap_changed compares it with the current count to notice an
// outside change.
int16_t last_scrap_count = 0;
// Set by claim_scrap and cleared by discard_clipboard and after an import. While it is set and the
// count is unchanged, import_scrap does nothing.
uint8_t clipboard_owned = 0;
uint8_t paste_in_place = 0;

namespace {

constexpr ResType picture_scrap = four_cc("PICT");
constexpr int16_t message_scrap_full = 18, message_no_image = 133, message_importing = 135;
constexpr int16_t clipboard_picture_name = 357;
// ZeroScrap's result that gets message 18; any other error is only returned.
constexpr OSErr scrap_error = -42;
// Size of the band buffer. The rows per band are band_bytes / (width*4 + 4): a width of 1000 gives
// 128000 / 4004 = 31 rows.
constexpr Size band_bytes = 128000;
constexpr Size reserve_bytes = 256000, reserve_allowance = 64000;
// Limits for picture_size_importable: 4000 by 4000 (16,000,000) passes, while 4001 by 4000 fails.
constexpr int32_t largest_import = 16000000;
constexpr int32_t largest_side = 32767;
// Each band is cleared to this before drawing, so pixels the picture leaves alone stay white with
// a zero top byte.
constexpr uint32_t white_clear = 0x00FFFFFF;
// Handle state bit marking a resource handle; such a handle is detached before it is disposed.
constexpr SignedByte resource_bit = 0x20;

int16_t scrap_count() { return InfoScrap()->scrapCount; }

// Both globals are reset to null, so a second call finds nothing to free.
void free_clipboard() {
  if (clipboard_floater != nullptr) dispose_cruiser(clipboard_floater);
  clipboard_floater = nullptr;
  if (clipboard_scrap_handle != nullptr) DisposeHandle(clipboard_scrap_handle);
  clipboard_scrap_handle = nullptr;
}

void release_picture(Handle picture) {
  if (picture == nullptr) return;
  if (HGetState(picture) & resource_bit) DetachResource(picture);
  DisposeHandle(picture);
}

// Tile memory for the picture and its drawing: one and a half times the scrap and a reserve,
// released from the tile store when need be; false when the store cannot give enough.
bool reserve_memory(int32_t length) {
  // For a length of 100000: 150000 + 256000 - FreeMem. With 300000 free, need is 106000, so the
  // tile store must hold at least 42000 before purge_tiles is asked for 106000.
  const Size need = Size(length) * 3 / 2 + reserve_bytes - FreeMem();
  if (need <= 0) return true;
  if (tile_free_bytes() < need - reserve_allowance) return false;
  purge_tiles(need);
  return true;
}

// The band's port over the band buffer, with what closing it needs.
struct band_port {
  CGrafPort port{};
  // The port's own pixel map, kept so that closing can swap it back.
  PixMapHandle own_pixel_map = nullptr;
};

void open_band_port(band_port* band, PixMapHandle pixel_map, int16_t height, int16_t width) {
  OpenCPort(&band->port);
  band->own_pixel_map = band->port.portPixMap;
  SetPort(reinterpret_cast<GrafPtr>(&band->port));
  // From here on the port draws into the band buffer's pixel map.
  SetPortPix(pixel_map);
  PortSize(width, height);
  const Rect whole = {0, 0, height, width};
  // The visible region spans the whole picture; only the clip rectangle limits each pass to one
  // band.
  RectRgn(band->port.visRgn, &whole);
  const RGBColor black = {0, 0, 0}, white = {0xFFFF, 0xFFFF, 0xFFFF};
  // Black foreground on a white background leaves QuickDraw's colour transfer unchanged.
  RGBForeColor(&black);
  RGBBackColor(&white);
}

void close_band_port(band_port* band) {
  SetPort(reinterpret_cast<GrafPtr>(&band->port));
  // The port's own pixel map is restored so that CloseCPort disposes it rather than the band's
  // pixel map, which draw_into_clipboard disposes.
  SetPortPix(band->own_pixel_map);
  CloseCPort(&band->port);
}

// Plays the picture once for each band of rows and writes the band into the floater.
void draw_picture_bands(PicHandle picture, PixMapHandle pixel_map, uint32_t* buffer, int32_t band_rows,
                        image_record* floater) {
  const int16_t height = floater->height, width = floater->width;
  const Rect whole = {0, 0, height, width};
  // Height 70 with 31-row bands gives passes over rows 0–31, 31–62 and 62–70.
  for (int32_t top = 0; top < height; top += band_rows) {
    const int16_t bottom = int16_t(std::min<int32_t>(top + band_rows, height));
    const Rect band = {int16_t(top), 0, bottom, width};
    ClipRect(&band);
    (**pixel_map).bounds = band;
    // A full band's worth is cleared even on a short last band.
    fill_longs_long(buffer, uint32_t(band_rows) * uint32_t(width), white_clear);
    DrawPicture(picture, &whole);
    for (int16_t r = int16_t(top); r < bottom; ++r) {
      write_pixel_row(&floater->image_grid, r, 0, width, buffer + size_t(r - top) * size_t(width));
      block_cancel_now(true);
      // Progress as a 16-bit fraction: row 35 of 70 gives 32768.
      update_progress_now(int32_t(r) * 65536 / height);
      block_cancel_now(false);
    }
  }
}

void set_up_imported_floater(image_record* floater) {
  mask_on_of(floater) = 0;
  mask_inverted_of(floater) = 0;
  floater->opacity = 65535;
  floater->feather_on = 0;
  floater->feather = 0;
  floater->maximum_feather = 0;
  floater->composite_method = 0;
  floater->header.bounds = {0, 0, floater->height, floater->width};
  GetIndString(floater->header.name, 1, clipboard_picture_name);
  // The length byte is capped at 31 so the name fits a Str32.
  if (floater->header.name[0] > 31) floater->header.name[0] = 31;
}

// Draws the picture into the new clipboard floater band by band; false (with message 133 and
// the clipboard emptied) when the band buffer or its pixel map cannot be had.
bool draw_into_clipboard(PicHandle picture, image_record* floater) {
  auto* buffer = reinterpret_cast<uint32_t*>(NewPtr(band_bytes));
  // A pixel map is only sought once the buffer exists.
  PixMapHandle pixel_map = buffer != nullptr ? new_pixmap32_header() : nullptr;
  if (pixel_map == nullptr) {
    if (buffer != nullptr) DisposePtr(reinterpret_cast<Ptr>(buffer));
    free_clipboard();
    report_error(message_no_image);
    return false;
  }
  // Bands are never taller than the picture.
  const int32_t band_rows = std::min<int32_t>(int32_t(uint32_t(band_bytes) / uint32_t(floater->width * 4 + 4)), floater->height);
  set_pixmap32_bounds(pixel_map, int16_t(band_rows), floater->width, reinterpret_cast<Ptr>(buffer));
  begin_progress_now(message_importing);
  // The device may be null, and then no end call is made.
  GDHandle device = begin_offscreen_drawing();
  band_port band;
  open_band_port(&band, pixel_map, floater->height, floater->width);
  draw_picture_bands(picture, pixel_map, buffer, band_rows, floater);
  close_band_port(&band);
  (**pixel_map).baseAddr = nullptr;
  DisposePixMap(pixel_map);
  DisposePtr(reinterpret_cast<Ptr>(buffer));
  if (device != nullptr) end_offscreen_drawing(device);
  end_progress_now();
  return true;
}

}  // namespace

bool picture_size_importable(int32_t height, int32_t width) {
  // Each side must be 2 to 32767 and the area at most 16,000,000; the product is taken in 64 bits.
  return height > 1 && width > 1 && height <= largest_side && width <= largest_side &&
         int64_t(height) * width <= largest_import;
}

int16_t clear_system_scrap() {
  const OSErr error = ZeroScrap();
  if (error == scrap_error) report_error(message_scrap_full);
  return error;
}

int16_t claim_scrap() {
  clipboard_owned = 1;
  last_scrap_count = scrap_count();
  return last_scrap_count;
}

// The count is re-read after ZeroScrap, so the program's own clear is not taken for an outside
// change.
void discard_clipboard() {
  clear_system_scrap();
  last_scrap_count = scrap_count();
  clipboard_owned = 0;
  free_clipboard();
}

// Always false.
bool export_clipboard() { return false; }

void check_scrap_changed() {
  if (scrap_count() == last_scrap_count) return;
  import_scrap();
  last_scrap_count = scrap_count();
}

void import_scrap() {
  GrafPtr remembered;
  GetPort(&remembered);
  if (clipboard_owned && scrap_count() == last_scrap_count) return;
  int32_t offset = 0;
  // With no handle, GetScrap only reports the length of the picture data.
  const int32_t length = GetScrap(nullptr, picture_scrap, &offset);
  if (length <= 0) return;
  // The old clipboard is freed only once a picture is known to be waiting.
  free_clipboard();
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  if (!reserve_memory(length)) return;
  Handle picture = NewHandle(0);
  if (picture == nullptr) return;
  // The second call copies the data into the handle.
  if (GetScrap(picture, picture_scrap, &offset) <= 0) {
    release_picture(picture);
    return;
  }
  const Rect frame = (**reinterpret_cast<PicHandle>(picture)).picFrame;
  const int32_t height = int32_t(frame.bottom) - frame.top, width = int32_t(frame.right) - frame.left;
  // The int16_t casts fit because both sides have passed the 32767 limit.
  image_record* floater = picture_size_importable(height, width) ? new_floater_record(int16_t(height), int16_t(width)) : nullptr;
  if (floater == nullptr) {
    release_picture(picture);
    return;
  }
  // Set before drawing so that a failed draw, through free_clipboard, disposes the floater.
  clipboard_floater = &floater->header;
  const bool drawn = draw_into_clipboard(reinterpret_cast<PicHandle>(picture), floater);
  release_picture(picture);
  if (current_document != nullptr && current_document->window != nullptr)
    SetPort(static_cast<GrafPtr>(current_document->window));
  else
    SetPort(remembered);
  SetCursor(&arrow_cursor);
  // On failure draw_into_clipboard has already emptied the clipboard and shown message 133.
  if (!drawn) return;
  // The content came from outside, so later scrap changes import again.
  clipboard_owned = 0;
  set_up_imported_floater(floater);
  adjust_menus_now();
}

int16_t clipboard_contents() {
  if (clipboard_floater == nullptr) return 0;
  // 0 for empty, 1 for an image floater, 2 for any other kind.
  return clipboard_floater->kind == cruiser_image ? 1 : 2;
}
