// Scenes with the renderer installed, view-space triangles, textures held in plain arrays and an
// off-screen port that stands for the model window.
#pragma once

#include <vector>

#include "scene3d/camera.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/render/shading_tables.h"
#include "scene3d/render/texel_source.h"
#include "scene3d/render/view_rasterizer.h"
#include "scene_fixture.h"
#include "toolbox/quickdraw.h"

// A texture of w x h texels (image grid and wet grid) that the renderer reads through its
// texel source; reads outside the image fail the test.
struct array_texture {
  texel_source source{};
  std::vector<uint32_t> grids[2];

  array_texture(int32_t w, int32_t h) {
    source.width = w;
    source.height = h;
    source.read_row = read_row;
    grids[0].assign(size_t(w) * h, 0);
    grids[1].assign(size_t(w) * h, 0);
  }
  image_record* image() { return reinterpret_cast<image_record*>(this); }
  uint32_t& at(int32_t column, int32_t row, int grid = 0) { return grids[grid][size_t(row) * source.width + column]; }

  static void read_row(const texel_source& source, int16_t grid, int32_t row, int32_t column, int32_t count,
                       uint32_t* pixels) {
    auto* texture = reinterpret_cast<array_texture*>(source.image);
    if (row < 0 || row >= source.height || column < 0 || column + count > source.width) {
      ADD_FAILURE() << "read outside the image: row " << row << " column " << column << " count " << count;
      return;
    }
    for (int32_t i = 0; i < count; ++i) pixels[i] = texture->at(column + i, row, grid);
  }
  static bool source_of(image_record* image, texel_source& source) {
    source = reinterpret_cast<array_texture*>(image)->source;
    source.image = image;
    return true;
  }
};

class RenderTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    install_renderer();
    render_hooks = {};
    render_hooks.texel_source_of = array_texture::source_of;
    current_map_channel = -1;
  }
  void TearDown() override {
    if (view_port()) DisposeGWorld(view_port());
    view_port() = nullptr;
    if (!table_.empty()) current_scene()->shading_table = nullptr;
    for (ring_node* node = scene_list.next; node != &scene_list; node = node->next) {
      auto* scene = reinterpret_cast<scene_record*>(node);
      if (scene->shading_table) DisposePtr(scene->shading_table);
      scene->shading_table = nullptr;
    }
    render_hooks = {};
    current_map_channel = -1;
    SceneTest::TearDown();
  }

  // A current scene of width x height pixels over view_width units, its camera at the origin
  // looking along +z with right = x and true_up = y, and no object showing a texture.
  scene_record* make_facing_scene(int16_t width, int16_t height, float view_width) {
    scene_record* scene = make_scene(width, height);
    scene->view_width = view_width;
    EXPECT_EQ(set_camera(vec3{0, 0, 10}, vec3{0, 0, 0}, vec3{0, 1, 0}), camera_set);
    for (object_record& o : scene->objects) untexture_object(o);
    return scene;
  }

  // The current scene's shading table: three entries a side, every entry e.
  void flat_table(shading_entry e) {
    scene_record* scene = current_scene();
    table_.assign(9, e);
    scene->shading_table = reinterpret_cast<Ptr>(table_.data());
    scene->shading_size = 3;
    scene->shading_half = 1;
  }

  // A view-space triangle (z = project_point's depth, growing toward the viewer) with the
  // face normal turned toward the viewer and the vertex normals equal to it.
  static triangle_record view_triangle(uint8_t object, vec3 a, vec3 b, vec3 c) {
    triangle_record t{};
    t.object = object;
    t.position[0] = a;
    t.position[1] = b;
    t.position[2] = c;
    vec3 n = vec3_cross(b - a, b - c);
    vec3_normalize(n);
    t.face_normal = n.z < 0 ? -n : n;
    for (vec3& v : t.vertex_normal) v = t.face_normal;
    return t;
  }

  static view_pixel_record& pixel(scene_record* scene, int32_t column, int32_t row) {
    return scene->view_pixels[row * scene->pixel_width + column];
  }

  // A width x height 32-bit off-screen port that the renderer draws the view into as the model
  // window, on its own device as a window on the screen has; and the colour it shows at a pixel.
  static void open_view_port(int16_t width, int16_t height) {
    const Rect bounds{0, 0, height, width};
    InitGraf();
    ASSERT_EQ(NewGWorld(&view_port(), 32, &bounds, nullptr, nullptr, 0), noErr);
    render_hooks.model_window_port = [](scene_record*) {
      SetGWorld(view_port(), nullptr);
      return view_port();
    };
  }
  static uint32_t shown(int32_t column, int32_t row) {
    PixMapHandle pm = GetGWorldPixMap(view_port());
    return reinterpret_cast<const uint32_t*>((*pm)->baseAddr + row * ((*pm)->rowBytes & 0x3FFF))[column] & 0xFFFFFF;
  }
  static GWorldPtr& view_port() {
    static GWorldPtr world = nullptr;
    return world;
  }

  std::vector<shading_entry> table_;
};
