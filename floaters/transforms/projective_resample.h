// Resampling a floater into the quadrilateral of a perspective distortion: by the inverse map of
// every destination pixel (optionally averaging nine samples), or by subdividing the bilinear
// patch of the quadrilateral into triangles that are scan-converted.
#pragma once

#include <cstdint>

#include "floaters/transforms/transform_geometry.h"
#include "imagestore/image/image_record.h"
#include "masks/frisket_records.h"

// The source item is record.item (an image item); the corners are relative to the new floater.
// Each prepares the new floater's friskets and mask, then fills its pixels. False, with no pixel
// written, when no row buffer can be had.
bool resample_by_inverse_map(distortion_record* record, image_record* result, uint8_t smooth, uint8_t mask_carried);
bool resample_by_patch(distortion_record* record, image_record* result, uint8_t smooth, uint8_t mask_carried);

// A patch: origin + p u + q v + p q twist for p, q in 0..1, over the source range s0..s1 by
// t0..t1.
struct bilinear_patch {
  float origin[2], u[2], v[2], twist[2];
  float twist_length;
  float s0, s1, t0, t1;
};
struct triangle_vertex {
  float x, y, s, t;
};
struct triangle {
  triangle_vertex v[3];
};

// The patch's target: the new floater, the source and whether the mask bytes are sampled.
struct patch_target {
  image_record* source;
  image_record* result;
  uint8_t mask_carried;
  uint32_t* row;
};
void subdivide_patch(const patch_target& target, const bilinear_patch& patch, uint32_t progress_start,
                     int32_t progress_span);
void rasterize_triangle(const patch_target& target, const triangle& tri);

// Every point of the frisket (and its children) mapped from the W x H source onto the
// quadrilateral; its bounds recomputed (the answer of frisket_shape_bounds).
uint8_t map_frisket_points(frisket_shape* frisket, const distortion_record& record, double width, double height);
