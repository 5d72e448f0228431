/*
 * Readies the document for the method in current_pen_method before painting begins. Frisket
 * methods change the drawing mode through a document hook, and wet methods add a wet layer through
 * another.
 */
#include "brush/method_preparation.h"

#include "brush/brush_settings.h"
#include "brush/stroke_engine.h"
#include "imagestore/image/image_record.h"
#include "imagestore/windows/document_window_neighbours.h"

namespace {

constexpr int16_t first_mask_method = 28, last_mask_method = 33;
constexpr int16_t first_wet_method = 22, last_wet_method = 24;
constexpr int16_t frisket_drawing_mode = 1;

}  // namespace

void prepare_method_for_document(image_record* document) {
  if (document == nullptr) return;
  const int16_t method = current_pen_method.method;
  if (method >= first_mask_method && method <= last_mask_method) {
    // While the document has a floater, the frisket drawing mode is left unchanged.
    if (document_floater(document) == nullptr) document_hooks.apply_frisket_drawing_mode(frisket_drawing_mode);
  } else if (method >= first_wet_method && method <= last_wet_method && !document->wet_on) {
    document_hooks.make_wet_layer(document);
  }
}
