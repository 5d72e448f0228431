// The script's save-pixels: a document's composited picture written as a PPM, so that scripts
// can check what was painted, saved and read back.
#include "imagestore/windows/document_windows.h"

#include <cstring>
#include <string>
#include <vector>

#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/image/image_record.h"
#include "toolbox/host/screen_ppm.h"
#include "toolbox/host/script_resolvers.h"
#include "toolbox/windows.h"

namespace {

// The document whose window has the title; the current document when title is none.
image_record* document_titled(const char* title) {
  if (!title) return current_document;
  const size_t length = std::strlen(title);
  for (image_record* document : document_ring) {
    auto* window = static_cast<WindowPtr>(document->window);
    if (!window) continue;
    Str255 shown;
    GetWTitle(window, shown);
    if (shown[0] == length && std::memcmp(shown + 1, title, length) == 0) return document;
  }
  return nullptr;
}

bool save_document_pixels(const char* title, const char* file, std::string* reason) {
  image_record* document = document_titled(title);
  if (!document) {
    *reason = title ? "no document titled \"" + std::string(title) + "\" is open" : "no document is open";
    return false;
  }
  const int16_t width = document->width, height = document->height;
  std::vector<uint32_t> pixels(size_t(width) * size_t(height));
  for (int16_t y = 0; y < height; ++y)
    render_document_row(document, y, 0, width, pixels.data() + size_t(y) * size_t(width), nullptr, nullptr);
  if (!write_ppm(file, pixels.data(), width, height, int32_t(width) * 4)) {
    *reason = "cannot write the document's pixels to \"" + std::string(file) + "\"";
    return false;
  }
  return true;
}
}  // namespace

void install_document_script_resolver() { the_script_resolvers().save_document_pixels = save_document_pixels; }
