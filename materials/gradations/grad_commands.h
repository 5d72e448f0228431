// The gradation commands: storing the current gradation in the library, capturing one from a
// document, and choosing another library.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

constexpr int16_t grad_name_dialog_id = 173, replace_gradation_alert_id = 174;

// Names the current gradation (dialog 173) and stores it in the library; the drawer then shows it.
void save_gradation_command();
// A gradation captured from the current document's selection rectangle, named, stored and made
// current; the drawer then shows it.
void capture_gradation_command();
// Another file as the gradation library; the drawer is refilled from it.
void choose_grad_library();

// Dialog 173: the name, from `name`; true with a name of fewer than 32 characters.
bool gradation_name_dialog(StringPtr name);
// Caution alert 174 about the gradation of that name: true replaces it.
bool ask_to_replace_gradation(ConstStr255Param name);
