// What the layer tree asks of the menus and the document view, installed at start-up.
#pragma once

void install_layer_services();
