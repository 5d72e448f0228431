// The Variants menu (134) of the brush palette's menu: 1 delete the variant, 2 reload and save
// the packed brush, 3 save the brush, 4 save the packed brush, 5 save a variant.
#pragma once

void delete_variant_command();
void save_brush_command();
void save_variant_command();

// Registers the menu's commands and the menus' count of variants.
void install_variant_commands();
