// Model files for the scripts that open them: the unit cube of the model-file writer, seen from
// above its middle, its colour channel optionally naming a texture file beside it.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/program_folder.h"
#include "tests/scene3d/model_file_writer.h"

namespace e2e {

// The unit cube seen from above its middle along -z, 200 x 160 pixels over 4 units.
inline camera_record camera_above_the_cube() {
  camera_record c{};
  c.eye = {0.5f, 0.5f, 5.0f};
  c.up = {0, 1, 0};
  c.view_dir = {0, 0, -1};
  c.right = {-1, 0, 0};
  c.true_up = {0, 1, 0};
  c.centre_x = 100;
  c.centre_y = 80;
  c.pixels_per_unit = 50;
  c.eye_distance = 4.5f;
  c.row_step = {0, -0.02f, 0};
  c.column_step = {-0.02f, 0, 0};
  c.pixel_origin = {2.5f, 2.1f, 5.0f};
  c.pick_epsilon = 0.0002f;
  return c;
}

inline void write_model_file(const fs::path& file, const test_model& model) {
  const std::vector<uint8_t> bytes = model_file_bytes(model);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The cube from above with the named texture file (beside the model file) on its colour channel.
inline void write_textured_cube(const fs::path& file, const std::string& texture) {
  test_model model;
  model.camera = camera_above_the_cube();
  model.texture0 = texture;
  model.channel0_slot = 0;
  model.channel0_uv_set = 0;
  write_model_file(file, model);
}

}  // namespace e2e
