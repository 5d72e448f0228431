// The tables of the menus and of the layer tree, whose headers cannot share a file with the
// model windows' and the friskets'.
#include "imagestore/layers/layer_neighbours.h"
#include "shell/menus/menu_queries.h"
#include "shell/startup/hook_account_tables.h"

namespace {

const hook_table tables[] = {
    table(menu_neighbours, "menu_neighbours"),
    table(layer_neighbours, "layer_neighbours"),
};

}  // namespace

std::span<const hook_table> menu_and_layer_tables() { return tables; }
std::span<const waiting_entry> menu_and_layer_waiting() { return {}; }
