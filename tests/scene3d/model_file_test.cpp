/*
 * Tests the model file reader against files from model_file_writer.h, written into a temporary
 * tree with a home and a models folder: each header form, reopening a file, damaged files, a
 * missing file, the texture search and the splitting of stored texture names. Opening images and
 * choosing a file in a dialog are replaced by fakes that record every request in a fake_images,
 * reached through the global images pointer that SetUp sets to the fixture's images_ and TearDown
 * clears. Every scene read stays in scene_list until TearDown frees each one's shading tables and
 * the base fixture tears down, after which the temporary tree is removed.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "imagestore/image/image_record.h"
#include "model_file_writer.h"
#include "scene3d/camera.h"
#include "scene3d/geometry_block.h"
#include "scene3d/model_file/read_model_file.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/render/shading_tables.h"
#include "scene_fixture.h"
#include "shell/pstrings.h"
#include "toolbox/files.h"

namespace {

namespace fs = std::filesystem;

// State shared by the fakes: tried keeps every path asked for, present or not, and opened owns the
// blocks that TearDown disposes.
struct fake_images {
  std::vector<std::string> tried;  // the paths asked for, in order
  std::vector<image_record*> opened;
  std::string dialog_choice;       // empty: the dialog is cancelled
  int dialogs = 0;
  int selected_models = 0;
};
// The fake hooks are plain functions, so they reach the running test's record through this global;
// it is null outside a test.
fake_images* images = nullptr;

// Builds a Pascal string, a length byte and then the bytes with no terminator, so text must be at
// most 255 bytes long.
void to_pstring(Str255 out, const char* text) {
  out[0] = uint8_t(std::strlen(text));
  std::memcpy(out + 1, text, out[0]);
}

// Gives "?" when resolution fails, so the attempt is still recorded in tried.
std::string path_of(int16_t volume, int32_t folder, ConstStr255Param name) {
  std::string path;
  return resolve_file_path(volume, folder, name, &path) == noErr ? path : std::string("?");
}

// Records the path, then succeeds only if a file is there, returning a zeroed image_record that
// TearDown frees; the two flags are ignored.
image_record* open_fake_image(const file_spec_record& spec, bool, bool) {
  const std::string path = path_of(spec.volume, spec.folder, spec.name);
  images->tried.push_back(path);
  if (!fs::exists(path)) return nullptr;
  auto* image = reinterpret_cast<image_record*>(NewPtrClear(sizeof(image_record)));
  images->opened.push_back(image);
  return image;
}

// Counts every dialog; an empty dialog_choice acts as a cancel, otherwise the name is returned
// with volume and folder 0.
bool choose_fake_image(ConstStr255Param, file_spec_record* chosen) {
  ++images->dialogs;
  if (images->dialog_choice.empty()) return false;
  chosen->volume = 0;
  chosen->folder = 0;
  chosen->name[0] = uint8_t(images->dialog_choice.size());
  std::memcpy(chosen->name + 1, images->dialog_choice.data(), chosen->name[0]);
  return true;
}

class ModelFileTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/model_file_XXXXXX";
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ / "home");
    fs::create_directories(root_ / "models");
    init_file_manager((root_ / "home").string(), (root_ / "models").string());
    images = &images_;
    install_renderer();
    render_hooks = {};
    scene_hooks.open_image_file = open_fake_image;
    scene_hooks.choose_image_file = choose_fake_image;
    scene_hooks.select_model = [](scene_record*) { ++images->selected_models; };
    // viewing_camera builds and disposes a scene of its own, so scene_list is empty again before
    // any test reads a file.
    model_.camera = viewing_camera();
  }

  void TearDown() override {
    for (image_record* image : images_.opened) DisposePtr(reinterpret_cast<Ptr>(image));
    images = nullptr;
    // Each scene is made current in turn because free_shading_tables takes no scene argument.
    for (ring_node* node = scene_list.next; node != &scene_list; node = node->next) {
      set_current_scene(reinterpret_cast<scene_record*>(node));
      free_shading_tables();
    }
    SceneTest::TearDown();
    render_hooks = {};
    fs::remove_all(root_);
  }

  // The camera of a 200 x 160 view looking at the unit cube.
  camera_record viewing_camera() {
    scene_record* scene = make_scene();
    scene->view_width = 4;
    scene->view_height = 3.2f;
    set_camera({0.5f, 0.5f, 0.5f}, {-4, -8, 3}, {0, 0, 1});
    // The camera is copied out before its scene is disposed.
    const camera_record camera = scene->camera;
    dispose_scene_record(scene);
    return camera;
  }

  // Writes the bytes into the models folder and returns a spec that holds only the name, with
  // volume and folder left at zero.
  file_spec_record write_model(const std::vector<uint8_t>& bytes, const char* name = "cube.vdu") {
    std::ofstream(root_ / "models" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    file_spec_record spec{};
    spec.name[0] = uint8_t(std::strlen(name));
    std::memcpy(spec.name + 1, name, spec.name[0]);
    return spec;
  }

  // The content does not matter; open_fake_image only checks that the file exists.
  void touch(const fs::path& path) { std::ofstream(path) << "image"; }

  fs::path root_;
  fake_images images_;
  test_model model_;
};

TEST_F(ModelFileTest, EachHeaderFormOpensAsAScene) {
  // Each version is written under its own name (version + 10 gives v7, v8, v10 and v210), so no
  // read meets an already open file.
  for (int16_t version : {-3, -2, 0, 200}) {
    SCOPED_TRACE(version);
    model_.version = version;
    read_model_file(write_model(model_file_bytes(model_), ("v" + std::to_string(version + 10)).c_str()));
    scene_record* scene = current_scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(reported(), std::vector<int16_t>{});
    EXPECT_EQ(scene->pixel_width, 200);
    EXPECT_EQ(scene->pixel_height, 160);
    EXPECT_FLOAT_EQ(scene->view_width, 4);
    EXPECT_EQ(scene->object_count, 1);
    EXPECT_EQ(scene->light_count, 1);
    EXPECT_FLOAT_EQ(scene->lights[0].direction.y, -1);
    EXPECT_FLOAT_EQ(scene->ambient[2], 0.03f);
    EXPECT_FLOAT_EQ(scene->camera.eye_distance, model_.camera.eye_distance);
    EXPECT_EQ(scene->texture_slots[0].projection, projection_mesh_uv);
    EXPECT_EQ(scene->texture_slots[0].image, nullptr);
    // The model's faces are read from its block; it keeps no record store.
    EXPECT_EQ(scene->triangles.records, nullptr);
    EXPECT_EQ(scene->triangles.count, 12);
    ASSERT_NE(scene->geometry_block, nullptr);
    triangle_record face;
    rewind_triangles();
    next_triangle(face);
    EXPECT_EQ(face.object, 1);
    EXPECT_NE(scene->edge_list, nullptr);
    EXPECT_EQ(scene->scene_modified, 0);
    // The oldest form, version 0 and above, stores no material colour or background, so these are
    // the new scene's values; the newer forms carry the writer's 0xFF8000 and 0x336699.
    if (version >= 0) {
      // Three white materials and the new scene's background.
      EXPECT_EQ(scene->materials[0].color, 0xFFFFFFu);
      EXPECT_EQ(scene->materials[2].color_fixed[1], 4096);
      EXPECT_EQ(scene->background_color, 0u);
      EXPECT_EQ(scene->background_values[0], 2);
    } else {
      EXPECT_EQ(scene->materials[0].color, 0xFF8000u);
      EXPECT_EQ(scene->materials[0].color_fixed[1], 2048);
      EXPECT_EQ(scene->background_color, 0x336699u);
    }
    // The view shows the cube.
    int covered = 0;
    // Adds up the object number of each view pixel; any pixel showing object 1 makes the sum
    // positive.
    for (Size i = 0; i < Size(scene->pixel_width) * scene->pixel_height; ++i) covered += scene->view_pixels[i].object;
    EXPECT_GT(covered, 0);
  }
  // Four distinct files, hence four scenes left open.
  EXPECT_EQ(ring_count(&scene_list), 4);
}

TEST_F(ModelFileTest, OpeningTheSameFileAgainOnlySelectsItsModel) {
  const file_spec_record spec = write_model(model_file_bytes(model_));
  read_model_file(spec);
  // The second read of the same spec adds no scene, yet select_model runs on both reads.
  read_model_file(spec);
  EXPECT_EQ(ring_count(&scene_list), 1);
  EXPECT_EQ(images_.selected_models, 2);
}

TEST_F(ModelFileTest, DamagedFilesAreRefusedWithTheirMessage) {
  const std::vector<uint8_t> sound = model_file_bytes(model_);
  // Byte 9 is the low byte of the version that follows the two floats; -3 is stored as FF FD, so
  // 0xFF turns it into -1 and 0xFC into -4, and those two are refused with a beep and no message.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<int16_t> messages;
    int beeps;
  } cases[] = {
      {"empty", {}, {11}, 0},
      {"header only", {sound.begin(), sound.begin() + 165176}, {11}, 0},
      {"oldest header only",
       [&] {
         // An oldest-form file (version 0) cut off partway through.
         test_model m = model_;
         m.version = 0;
         auto b = model_file_bytes(m);
         b.resize(13220);
         return b;
       }(),
       {11}, 0},
      {"truncated block", {sound.begin(), sound.end() - 8}, {11}, 0},
      {"version -1", [&] { auto b = sound; b[9] = 0xFF; return b; }(), {}, 1},
      {"version -4", [&] { auto b = sound; b[9] = 0xFC; return b; }(), {}, 1},
      {"object count 300", [&] { test_model m = model_; m.object_count = 300; return model_file_bytes(m); }(), {11}, 0},
      {"no material", [&] { test_model m = model_; m.material_count = 0; return model_file_bytes(m); }(), {11}, 0},
      {"11 lights", [&] { test_model m = model_; m.light_count = 11; return model_file_bytes(m); }(), {11}, 0},
      {"material beyond the count", [&] { test_model m = model_; m.object_material = 1; return model_file_bytes(m); }(),
       {11}, 0},
      {"channel slot 240", [&] { test_model m = model_; m.channel0_slot = 240; return model_file_bytes(m); }(), {11}, 0},
      {"geometry size past the end",
       [&] { test_model m = model_; m.geometry_size_delta = 4; return model_file_bytes(m); }(), {11}, 0},
      {"geometry size short of the counts",
       [&] { test_model m = model_; m.geometry_size_delta = -4; return model_file_bytes(m); }(), {11}, 0},
      {"position index out of range",
       [&] { test_model m = model_; m.face0_position = 8; return model_file_bytes(m); }(), {11}, 0},
      {"triangle count not the face count",
       [&] { test_model m = model_; m.triangle_count_delta = 5; return model_file_bytes(m); }(), {11}, 0},
      {"face of object 2", [&] { test_model m = model_; m.face0_object = 2; return model_file_bytes(m); }(), {11}, 0},
      {"no view", [&] { test_model m = model_; m.view_width = 0; return model_file_bytes(m); }(), {11}, 0},
      {"world width not a number", [&] { auto b = sound; b[0] = 0x7F, b[1] = 0xC0; return b; }(), {11}, 0},
      {"texture coordinate infinite",
       [&] { auto b = sound; b[b.size() - 4] = 0x7F, b[b.size() - 3] = 0x80, b[b.size() - 2] = b[b.size() - 1] = 0; return b; }(),
       {11}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reported().clear();
    beeps() = 0;
    // Taken after the counters are cleared; an unchanged figure afterwards means a refused file
    // gives back everything it allocated.
    const Size in_use = heap_bytes_in_use();
    read_model_file(write_model(c.bytes));
    EXPECT_EQ(reported(), c.messages);
    EXPECT_EQ(beeps(), c.beeps);
    EXPECT_TRUE(ring_is_empty(&scene_list));
    EXPECT_EQ(heap_bytes_in_use(), in_use);
  }
}

TEST_F(ModelFileTest, AMissingFileOpensNothingSilently) {
  file_spec_record spec{};
  // Only a name that resolves to no file: no scene, no message.
  to_pstring(spec.name, "absent.vdu");
  read_model_file(spec);
  EXPECT_TRUE(ring_is_empty(&scene_list));
  EXPECT_EQ(reported(), std::vector<int16_t>{});
}

TEST_F(ModelFileTest, TexturesAreSearchedByStoredPathProgramFolderThenDialog) {
  model_.channel0_slot = 0;
  model_.channel0_uv_set = 0;
  model_.texture0 = "Art:Textures:wood.tif";

  touch(root_ / "home" / "wood.tif");
  read_model_file(write_model(model_file_bytes(model_), "found_at_home.vdu"));
  scene_record* scene = current_scene();
  ASSERT_NE(scene, nullptr);
  // The first attempt is the stored path, the second the home folder.
  ASSERT_EQ(images_.tried.size(), 2u);
  EXPECT_EQ(images_.tried[1], (root_ / "home" / "wood.tif").string());
  ASSERT_NE(scene->texture_slots[0].image, nullptr);
  // The fake gave a zeroed record, so these 1s were set by the reader.
  EXPECT_EQ(scene->texture_slots[0].image->wrap_on, 1);
  EXPECT_EQ(scene->texture_slots[0].image->wrap_kind, 1);
  EXPECT_EQ(scene->objects[1].channel_slot[0], 0);
  // Finding the texture anywhere but at its stored path marks the scene modified.
  EXPECT_EQ(scene->scene_modified, 1) << "found beyond its stored path";
  EXPECT_EQ(images_.dialogs, 0);

  fs::remove(root_ / "home" / "wood.tif");
  images_.tried.clear();
  read_model_file(write_model(model_file_bytes(model_), "not_found.vdu"));
  scene = current_scene();
  // Three attempts and then the cancelled dialog, after which slot and UV set of channel 0 are
  // both cleared to -1.
  EXPECT_EQ(images_.tried.size(), 3u);
  EXPECT_EQ(images_.dialogs, 1);
  EXPECT_EQ(scene->texture_slots[0].image, nullptr);
  EXPECT_EQ(scene->objects[1].channel_slot[0], -1);
  EXPECT_EQ(scene->objects[1].channel_uv_set[0], -1);
  EXPECT_EQ(scene->scene_modified, 1);
}

TEST_F(ModelFileTest, ATextureBesideTheModelOpensUnchanged) {
  model_.channel0_slot = 0;
  model_.channel0_uv_set = 0;
  model_.texture0 = "wood.tif";
  touch(root_ / "models" / "wood.tif");
  read_model_file(write_model(model_file_bytes(model_)));
  ASSERT_NE(current_scene()->texture_slots[0].image, nullptr);
  // Found at the first attempt, so the scene stays unmodified.
  EXPECT_EQ(images_.tried.size(), 1u);
  EXPECT_EQ(current_scene()->scene_modified, 0);
}

TEST_F(ModelFileTest, StoredNamesSplitAtTheirLastSeparator) {
  const struct {
    const char* stored;
    const char* folder;
    const char* name;
  } cases[] = {
      {"wood.tif", "", "wood.tif"},
      {"Disk:Art:wood.tif", "Disk\\Art", "wood.tif"},
      {"C:\\Art\\wood.tif", "C:\\Art", "wood.tif"},
      {"C:\\wood.tif", "C:", "wood.tif"},
  };
  // The name is split at the last ':' or '\', and the folder parts of a colon path are joined with
  // '\': "Disk:Art:wood.tif" gives "Disk\Art", while "C:\wood.tif" keeps the colon and gives "C:".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Str255 stored, folder, name;
    to_pstring(stored, c.stored);
    split_texture_name(stored, folder, name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(folder + 1), folder[0]), c.folder);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), c.name);
  }
}

}  // namespace
