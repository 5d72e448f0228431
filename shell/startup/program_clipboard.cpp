#include "shell/startup/program_clipboard.h"

#include <cstring>
#include <vector>

#include "floaters/clipboard.h"
#include "platform/win32/clipboard_conversion.h"
#include "shell/main_loop/event_loop.h"
#include "shell/menus/menu_queries.h"
#include "shell/startup/quit.h"
#include "toolbox/events/events.h"
#include "toolbox/host/host.h"
#include "toolbox/memory.h"
#include "toolbox/scrap.h"

namespace {
constexpr ResType picture_type = four_cc("PICT");

bool host_bitmap(host_image* image) {
  const host_ops* host = host_current();
  return host && host->clipboard_image && host->clipboard_image(image);
}

// The host's bitmap as a scrap picture: into the handle, or only its size when there is none.
bool convert_to_scrap(intptr_t format, Handle into, int32_t* size) {
  host_image image;
  std::vector<uint8_t> picture;
  if (format != clipboard_bitmap_format || !host_bitmap(&image) || !image_to_scrap_picture(image, &picture)) {
    *size = noTypeErr;
    return false;
  }
  const int32_t total = int32_t(picture.size());
  if (into) {
    SetHandleSize(into, total);
    if (MemError() != noErr) {
      *size = noTypeErr;
      return false;
    }
    std::memcpy(*into, picture.data(), picture.size());
  }
  *size = total;
  return true;
}

// A scrap picture out to the host clipboard as an image; other types cannot go there.
bool convert_from_scrap(ResType type, const uint8_t* bytes, int32_t size) {
  const host_ops* host = host_current();
  std::vector<uint8_t> dib;
  host_image image;
  if (type != picture_type || size < 0 || !host || !host->set_clipboard_image ||
      !scrap_picture_to_dib(bytes, size_t(size), &dib) || !dib_to_image(dib.data(), dib.size(), &image))
    return false;
  host->set_clipboard_image(image);
  return true;
}

// A bitmap on the host clipboard counts as a change of the scrap, sized as its picture will be.
bool count_host_change(intptr_t format) {
  if (format == clipboard_dib_format) return true;  // the host hands out images only
  if (format != clipboard_bitmap_format) return false;
  host_image image;
  if (host_bitmap(&image)) {
    const int32_t stride = int32_t((int32_t(image.width) * 3 + 3) & ~3);
    scrap_host_changed(int32_t(image.height) * stride + int32_t(scrap_picture_header_size + dib_header_size));
  }
  return true;
}

bool import_item(ResType type, Handle into) {
  int32_t size = 0;
  return type == picture_type &&
         clipboard_convert_proc(clipboard_to_scrap_selector, clipboard_bitmap_format, 0,
                                reinterpret_cast<intptr_t>(into), 0, 0, reinterpret_cast<intptr_t>(&size));
}

bool export_item(ResType type, const void* data, int32_t size) {
  return clipboard_convert_proc(clipboard_from_scrap_selector, 0, 0, 0, intptr_t(type),
                                reinterpret_cast<intptr_t>(data), reinterpret_cast<intptr_t>(&size));
}

const scrap_bridge host_bridge = {import_item, export_item};
}  // namespace

Boolean clipboard_convert_proc(intptr_t selector, intptr_t argument_2, intptr_t, intptr_t argument_4, intptr_t argument_5,
                               intptr_t argument_6, intptr_t argument_7) {
  switch (selector & 0xFFFF) {
    case clipboard_to_scrap_selector:
      return convert_to_scrap(argument_2, reinterpret_cast<Handle>(argument_4), reinterpret_cast<int32_t*>(argument_7));
    case clipboard_from_scrap_selector:
      return convert_from_scrap(ResType(argument_5), reinterpret_cast<const uint8_t*>(argument_6),
                                *reinterpret_cast<const int32_t*>(argument_7));
    case clipboard_size_selector:
      return count_host_change(argument_2);
    case clipboard_suspend_selector:
      suspend_application();
      return false;
    case clipboard_resume_selector:
      resume_application(argument_2 != 0);
      return false;
    default:
      return false;
  }
}

void install_program_clipboard() {
  set_clipboard_convert_proc(clipboard_convert_proc);
  set_scrap_bridge(&host_bridge);
  // The internal clipboard: a change of the desktop's is imported when the program looks (menu
  // clicks, Command keys, coming back to the front); nothing goes out at suspend or quit.
  program_loop_services.check_scrap_changed = check_scrap_changed;
  program_loop_services.export_clipboard = [] { export_clipboard(); };
  quit_hooks_table.owns_clipboard = [] { return clipboard_owned != 0; };
  menu_neighbours.clipboard_contents = clipboard_contents;
}
