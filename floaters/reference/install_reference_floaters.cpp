/*
 * Connects the reference-floater commands to the rest of the program. It adds three Transform menu
 * entries, each enabled by a test on the current item's floater kind. It also fills hook slots in
 * the document, floater and undo neighbour tables, so that code there can reach reference floaters
 * through those slots.
 */
#include "floaters/reference/install_reference_floaters.h"

#include "floaters/floater_neighbours.h"
#include "floaters/reference/reference_commands.h"
#include "floaters/reference/reference_dialog.h"
#include "floaters/reference/reference_handles.h"
#include "floaters/reference/reference_render.h"
#include "imagestore/undo/undo_neighbours.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "shell/menu_command_registry.h"
#include "shell/resource_ids.h"

namespace {

// The item numbers within the Transform menu; each is given twice in its entry below.
constexpr int16_t make_reference_item = 7, reference_transform_item = 8, commit_reference_item = 9;

bool plain_floater_current() { return current_plain_floater() != nullptr; }
bool reference_floater_current() { return current_reference_floater() != nullptr; }

// Make is offered only while the current item is a plain floater; Transform and Commit are offered
// only while it is a reference floater.
constexpr menu_command_entry reference_commands[] = {
    {transform_menu, make_reference_item, make_reference_item, plain_floater_current,
     [](int16_t, EventModifiers) { make_reference_floater(); }},
    {transform_menu, reference_transform_item, reference_transform_item, reference_floater_current,
     [](int16_t, EventModifiers) { reference_transform_dialog(); }},
    {transform_menu, commit_reference_item, commit_reference_item, reference_floater_current,
     [](int16_t, EventModifiers) { commit_reference_floater(); }},
};

}  // namespace

void install_reference_floaters() {
  register_menu_commands(reference_commands);
  // The image argument is ignored: the commit always acts on the current document's current
  // reference floater.
  document_hooks.commit_reference_floater = [](image_record*) { commit_reference_floater(); };
  document_hooks.is_reference_floater = [](image_record* image) {
    // True only for the current document, and only while its current item is a reference floater;
    // any other image gets false.
    return image == current_document && current_reference_floater() != nullptr;
  };
  document_hooks.reference_transform_dialog = [] { reference_transform_dialog(); };
  document_hooks.paint_reference_handles = paint_reference_handles;
  floater_hooks.reference_handle_click = reference_handle_click;
  undo_neighbours.render_reference_floater = render_reference_floater;
}
