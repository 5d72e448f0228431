// The colour controls' pictures, drawn rather than read: the hue ring and bar, the
// saturation/lightness triangle and the markers that sit on them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// width x height pixels of the named drawing (page_item::paint), row after row; pixels outside
// its shape have the fill colour with a mask byte of 255, and the edges of the round shapes are
// partly masked. False for a name that is not one of the drawings.
bool paint_item(const std::string& kind, int16_t width, int16_t height, uint32_t fill, std::vector<uint32_t>* pixels);
