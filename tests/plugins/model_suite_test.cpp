// The 3D file-format suite served to model plug-ins, slot by slot: the import and its state, the
// ranges every setter and getter checks, the object description an exporter reads, the texture
// pixel maps, the close hook, and the matrix helpers. Scenes here have no model windows.
#include "plugins/model_suite/model_suite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>

#include "fileformats/new_document_from_image.h"
#include "imagestore/pixels/pixel_rows.h"
#include "plugins/ai_host.h"
#include "plugins/model_suite/matrix_helpers.h"
#include "plugins/suites/suite_lookup.h"
#include "scene3d/geometry_block.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/windows/model_backgrounds.h"
#include "shell/messages.h"
#include "shell/plugin_errors.h"
#include "shell/progress.h"
#include "tests/imagestore/document_windows_fixture.h"
#include "toolbox/dialogs/dialog_internal.h"
#include "toolbox/files.h"

namespace {

// View width 4, eye at (0, 0, 5), target at the origin, up along y. The field order follows the
// camera cases below.
constexpr ai_3d_camera suite_test_camera = {4.0f, {0, 0, 5}, {0, 0, 0}, {0, 1, 0}};

// The 12 triangles of the cube from -1 to 1: each corner's position index (bits of x, y, z).
constexpr int suite_cube_corners[12][3] = {{0, 6, 4}, {0, 2, 6}, {1, 5, 7}, {1, 7, 3}, {0, 1, 3}, {0, 3, 2},
                                           {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1}, {2, 3, 7}, {2, 7, 6}};

// Builds triangle t of the cube for the object. Bits 0, 1 and 2 of each corner number pick -1 or
// +1 for x, y and z, so corner 6 (binary 110) becomes (-1, 1, 1). The normal's only non-zero axis
// is t / 4, which gives triangles 0–3, 4–7 and 8–11 one shared normal each. That is why the
// description later counts three normals. uv takes k's bits, giving (0,0), (1,0) and (0,1), and
// edge flags 7 sets the three low bits.
ai_3d_triangle cube_triangle(int t, uint16_t object) {
  ai_3d_triangle triangle{};
  triangle.object = object;
  triangle.edge_flags = 7;
  for (int k = 0; k < 3; ++k) {
    const int corner = suite_cube_corners[t][k];
    for (int axis = 0; axis < 3; ++axis) triangle.position[k][axis] = (corner >> axis & 1) ? 1.0f : -1.0f;
    triangle.normal[k][t / 4] = 1.0f;
    triangle.uv[k][0] = float(k & 1);
    triangle.uv[k][1] = float(k >> 1);
  }
  return triangle;
}

// The image files a module names, opened by a stand-in for the image readers: every file but
// "missing.bmp" is there, 3 x 2 pixels whose columns are 0x010101, 0x020202 and 0x030303. The
// open dialog, when asked, picks "found.bmp" if suite_user_locates, else is cancelled.
struct suite_file_opens {
  // Every call to the image opener, including those for missing.bmp.
  int count = 0;
  // The specification of the latest open, which shows the name a path was reduced to.
  file_spec_record last{};
  bool user_locates = false;
  // The prompt of the last choose dialog, kept as a Pascal string.
  Str255 prompt{};
};
// Shared with the hook functions, which are plain functions. SetUp resets it.
suite_file_opens suite_opens;

// Turns a Pascal string (length byte first) into a std::string.
std::string suite_pstring(const unsigned char* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// Counts and records each open before deciding. missing.bmp gives nullptr, and any other name
// gives a new image 3 pixels wide and 2 high, named from the specification.
image_record* suite_open_image_file(const file_spec_record& spec, bool with_window, bool) {
  ++suite_opens.count;
  suite_opens.last = spec;
  if (suite_pstring(spec.name) == "missing.bmp") return nullptr;
  image_name_info name{};
  name.volume = spec.volume;
  name.directory = uint32_t(spec.folder);
  std::memcpy(name.name, spec.name, size_t(spec.name[0]) + 1);
  image_record* image = new_image(2, 3, &name);
  if (!image) return nullptr;
  // Alpha FF with grey levels 1, 2 and 3 by column, so a pixel's value tells which column it came
  // from. The background tiling checks rely on this.
  const uint32_t columns[3] = {0xFF010101, 0xFF020202, 0xFF030303};
  for (int16_t y = 0; y < 2; ++y) write_pixel_row(&image->image_grid, y, 0, 3, columns);
  // When a window is asked for and cannot be opened, the whole open answers nullptr.
  if (with_window && !open_image_window(image)) return nullptr;
  return image;
}

// Copies the prompt first, so even a cancelled dialog records which file was asked for. When the
// user locates the file, the answer is found.bmp with volume and folder zero.
bool suite_choose_image_file(ConstStr255Param prompt, file_spec_record* chosen) {
  std::memcpy(suite_opens.prompt, prompt, size_t(prompt[0]) + 1);
  if (!suite_opens.user_locates) return false;
  *chosen = {};
  chosen->name[0] = 9;
  std::memcpy(chosen->name + 1, "found.bmp", 9);
  return true;
}

// True while the image is among the open documents.
bool suite_in_document_ring(const image_record* image) {
  return std::find(document_ring.begin(), document_ring.end(), image) != document_ring.end();
}

// Adds the scene hooks the suite calls to the document-windows fixture: this file's image opener
// and chooser, plus the program's close notifier and background rebuild. TearDown disposes every
// scene with its background and reflection images, then resets the current scene, the import state
// and the hooks so that nothing carries over.
class ModelSuiteTest : public DocumentWindowsTest {
 protected:
  void SetUp() override {
    DocumentWindowsTest::SetUp();
    heap_budget_set(heap_bytes_in_use() + 64'000'000);  // room for scenes and their view buffers
    scene_hooks.notify_file_close = notify_file_close;
    scene_hooks.open_image_file = suite_open_image_file;
    scene_hooks.choose_image_file = suite_choose_image_file;
    scene_hooks.rebuild_background_buffer = rebuild_background_buffer;
    suite_opens = {};
    model_import = import_state{};
  }
  void TearDown() override {
    // Scenes sit on a ring whose head is scene_list. The loop runs until only the head is left, so
    // each dispose_scene_record must take its scene off the ring.
    while (scene_list.next != &scene_list) {
      auto* scene = reinterpret_cast<scene_record*>(scene_list.next);
      // The images go before the record, while the record still points at them.
      dispose_scene_image(scene->background_image);
      dispose_scene_image(scene->reflection_image);
      dispose_scene_record(scene);
    }
    set_current_scene(nullptr);
    model_import = import_state{};
    scene_hooks = scene_hooks_table{};
    DocumentWindowsTest::TearDown();
  }
  // A scene made by the suite, current.
  static scene_record* new_suite_scene() {
    // begin_new_scene prepares the import state (name, view size, position), and
    // new_scene_with_camera makes the scene from it. 0 means it was made.
    begin_new_scene();
    EXPECT_EQ(new_scene_with_camera(&suite_test_camera), 0);
    return current_scene();
  }
  // A scene of one cube (object 1) appended, and object 2 without triangles; finished.
  static scene_record* finished_cube() {
    scene_record* scene = new_suite_scene();
    // Two objects and one light. Only object 1 gets triangles, which leaves object 2 empty for the
    // description checks.
    EXPECT_EQ(set_object_count(2), 0);
    EXPECT_EQ(set_light_count(1), 0);
    // Appending only works between begin_triangle_append and end_triangle_append. finish_import
    // needs geometry, or it closes the scene instead.
    EXPECT_EQ(begin_triangle_append(), 0);
    for (int t = 0; t < 12; ++t) {
      const ai_3d_triangle triangle = cube_triangle(t, 1);
      EXPECT_EQ(append_triangle(&triangle), 0);
    }
    EXPECT_EQ(end_triangle_append(), 0);
    EXPECT_EQ(finish_import(), 0);
    return scene;
  }
  // Counts scenes by walking the ring from the head until it comes back round.
  static int scene_count() {
    int count = 0;
    for (ring_node* node = scene_list.next; node != &scene_list; node = node->next) ++count;
    return count;
  }
};

TEST_F(ModelSuiteTest, TheTableIsMadeOnceAndServedBelowVersionTwo) {
  // The table is made once: each call returns the same pointer, and find_suite serves it for
  // version 1 but not for version 2.
  const ai_3d_file_format_suite* table = get_3d_file_format_suite();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(get_3d_file_format_suite(), table);
  EXPECT_EQ(find_suite(AI_3D_FILE_FORMAT_SUITE, 1), table);
  EXPECT_EQ(find_suite(AI_3D_FILE_FORMAT_SUITE, 2), nullptr);
  // The unused slots can still be called and answer 0.
  EXPECT_EQ(table->unused_9(), 0);
  EXPECT_EQ(table->unused_44(), 0);
  EXPECT_EQ(table->ask_view_size, ask_view_size) << "the last of the 81 slots";
  int16_t count = 0;
  // The maximum object count, 239, needs no scene. Calls that do need one answer -1 without it,
  // get_object_description answers AI_NO_DOCUMENT, and close_import with nothing open still
  // answers 0.
  EXPECT_EQ(table->get_max_object_count(&count), 0) << "needs no scene";
  EXPECT_EQ(count, 239);
  EXPECT_EQ(table->get_object_count(&count), -1);
  EXPECT_EQ(table->set_object_count(1), -1);
  EXPECT_EQ(table->finish_import(), -1);
  EXPECT_EQ(table->get_object_description(1, nullptr), int32_t(AI_NO_DOCUMENT));
  EXPECT_EQ(table->close_import(), 0);
}

TEST_F(ModelSuiteTest, NewScenesTakeTheSharedNameCounterAndTheCameraIsChecked) {
  // The new-item counter is shared with other new documents. Each begin_new_scene uses its value
  // for "Untitled-N" and then increments it, so two scenes started at 7 leave it at 9.
  new_item_counter = 7;
  begin_new_scene();
  EXPECT_STREQ(model_import.name, "Untitled-7");
  EXPECT_EQ(model_import.view_size.h, 200);
  EXPECT_EQ(model_import.window_position.v, 100);
  begin_new_scene();
  EXPECT_STREQ(model_import.name, "Untitled-8");
  EXPECT_EQ(new_item_counter, 9);

  struct camera_case {
    ai_3d_camera camera;
    ai_3d_view_placement placement;
    ai_3d_result expected;
    bool scene_left;
  };
  // 0 means made. 1 (eye at the target) and 2 (up along the view) still leave a scene. 4 (zero
  // view height or width) leaves none.
  const camera_case cases[] = {
      {suite_test_camera, {120, 160, 10, 10}, 0, true},
      {{4, {1, 2, 3}, {1, 2, 3}, {0, 1, 0}}, {200, 200, 100, 100}, 1, true},  // eye at the target
      {{4, {0, 5, 0}, {0, 0, 0}, {0, 1, 0}}, {200, 200, 100, 100}, 2, true},  // up along the view
      {suite_test_camera, {0, 200, 100, 100}, 4, false},                     // no view height
      {{0, {0, 0, 5}, {0, 0, 0}, {0, 1, 0}}, {200, 200, 100, 100}, 4, false}, // no view width
  };
  for (const camera_case& c : cases) {
    begin_new_scene();
    set_new_scene_placement(&c.placement);
    EXPECT_EQ(new_scene_with_camera(&c.camera), c.expected) << c.placement.view_height << " " << c.camera.view_width;
    EXPECT_EQ(current_scene() != nullptr, c.scene_left);
    // Abandoned: the scene the suite made goes without a question, and the geometry calls are
    // refused from then on.
    EXPECT_EQ(close_import(), 0);
    // close_import disposes the suite's scene even after a refused camera, leaving the ring empty.
    EXPECT_EQ(scene_count(), 0);
    EXPECT_EQ(current_scene(), nullptr);
  }

  scene_record* scene = new_suite_scene();
  ai_3d_camera back{};
  // The camera reads back as stored: view width 4 and eye 5 units in front of the target.
  ASSERT_EQ(get_camera(&back), 0);
  EXPECT_FLOAT_EQ(back.view_width, 4.0f);
  EXPECT_FLOAT_EQ(back.target[2], 0.0f);
  EXPECT_FLOAT_EQ(back.eye[2], 5.0f);
  EXPECT_FLOAT_EQ(scene->view_height, 4.0f);
  // A new scene has no file yet, so its volume is 0.
  EXPECT_EQ(scene->file_spec.volume, 0);
}

TEST_F(ModelSuiteTest, SettersCheckTheirRangesBeforeChangingAnything) {
  scene_record* scene = new_suite_scene();
  // Object counts run from 1 to 239 and material counts from 0 to 240, and counts out of range
  // answer -2. Light counts run from 1 to 10, but a bad light count answers 1.
  EXPECT_EQ(set_object_count(240), -2);
  EXPECT_EQ(set_object_count(0), -2);
  EXPECT_EQ(set_object_count(239), 0);
  EXPECT_EQ(set_material_count(0), 0);
  EXPECT_EQ(set_material_count(240), 0);
  EXPECT_EQ(set_material_count(241), -2);
  EXPECT_EQ(set_light_count(0), 1);
  EXPECT_EQ(set_light_count(11), 1);
  EXPECT_EQ(set_light_count(10), 0);

  // Diffuse 0.5, highlight 0.25, a third value of 0, and the colour 0x00FF8000.
  const ai_3d_material orange = {0.5f, 0.25f, 0.0f, 0x00FF8000};
  EXPECT_EQ(set_material(240, &orange), -2);
  ASSERT_EQ(set_material(3, &orange), 0);
  const material_record& material = scene->materials[3];
  // Values are scaled to 4096. Red 0xFF gives 4096, green 0x80 gives 128 × 4096 / 255 ≈ 2056, and
  // diffuse 0.5 gives 2048.
  EXPECT_EQ(material.color_fixed[0], 4096);
  EXPECT_EQ(material.color_fixed[1], 2056);
  EXPECT_EQ(material.color_fixed[2], 0);
  EXPECT_EQ(material.diffuse_fixed, 2048);
  ai_3d_material back{};
  ASSERT_EQ(get_material(3, &back), 0);
  EXPECT_EQ(back.color, 0x00FF8000u);
  EXPECT_FLOAT_EQ(back.highlight, 0.25f);

  ai_3d_object_settings settings{};
  // Every channel starts at -1 for both slot and uv set, which set_object accepts.
  for (int c = 0; c < AI_3D_MAP_CHANNELS; ++c) settings.channel_slot[c] = settings.channel_uv_set[c] = -1;
  std::memset(settings.name, 'n', sizeof settings.name);  // no NUL: at most 255 characters are taken
  settings.material = 240;
  // Material 240, channel slot 240 and uv set 5 are each refused. The refusals come before any
  // change, so object 1's material stays 0.
  EXPECT_EQ(set_object(1, &settings), -2);
  settings.material = 2;
  settings.channel_slot[1] = 240;
  EXPECT_EQ(set_object(1, &settings), -2);
  settings.channel_slot[1] = 12;
  settings.channel_uv_set[1] = 5;
  EXPECT_EQ(set_object(1, &settings), -2);
  settings.channel_uv_set[1] = 0;
  EXPECT_EQ(scene->objects[1].material, 0) << "refusals changed nothing";
  ASSERT_EQ(set_object(1, &settings), 0);
  // The name, all 'n' with no terminator, is stored as a Pascal string cut at 255 characters.
  EXPECT_EQ(scene->objects[1].object_name[0], 255);
  EXPECT_EQ(scene->objects[1].channel_slot[1], 12);
  EXPECT_EQ(set_object(240, &settings), -2);

  int16_t found = 0;
  // Object 1 has material 2, and no object has material 9. A miss still answers 0, with found set
  // to 0xFFFF, which is -1 as int16_t.
  EXPECT_EQ(find_object_with_material(2, &found), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(find_object_with_material(9, &found), 0);
  EXPECT_EQ(found, int16_t(0xFFFF));
  ai_3d_texture_user user{};
  // Slot 12 is used by object 1 through channel 1. Unused slot 13 answers 0 with every field -1,
  // and slot 240 is out of range.
  EXPECT_EQ(find_texture_user(12, &user), 0);
  EXPECT_EQ(user.object, 1);
  EXPECT_EQ(user.map_channel, 1);
  EXPECT_EQ(find_texture_user(13, &user), 0);
  EXPECT_EQ(user.object, -1);
  EXPECT_EQ(user.map_channel, -1);
  EXPECT_EQ(user.projection, -1);
  EXPECT_EQ(find_texture_user(240, &user), -2);

  char path[AI_3D_PATH_SIZE] = "left over";
  EXPECT_EQ(get_texture_file_path(12, path), 0);
  EXPECT_STREQ(path, "") << "a slot without an image";
  // -0.5 is stored as -0.5 × 4096 = -2048.
  EXPECT_EQ(set_texture_amount(5, -0.5f), 0);
  EXPECT_EQ(scene->texture_slots[5].amount_fixed, -2048);
  // Object 1, channel 0, projection kind 5.
  const ai_3d_texture_user box = {1, 0, 5};
  EXPECT_EQ(set_texture_kind(5, &box), -2) << "no projection kind 5";
}

TEST_F(ModelSuiteTest, AGeometryBlockIsFilledByIndexAndRefusedUnlessWhole) {
  new_suite_scene();
  // Object 3, edge flags 7, positions 0, 1 and 2, and zero for the other two index sets.
  const ai_3d_face_description face = {3, 7, {0, 1, 2}, {0, 0, 0}, {0, 0, 0}};
  EXPECT_EQ(set_face(0, &face), 1) << "before begin_geometry_block";
  // Two faces and three positions, with 1 for each of the other two counts. Indexes must stay
  // below their count.
  const ai_3d_geometry_counts counts = {2, 3, 1, 1};
  ASSERT_EQ(begin_geometry_block(&counts), 0);
  EXPECT_EQ(set_face(2, &face), -2) << "an index equal to the face count";
  EXPECT_EQ(set_face(-1, &face), -2);
  ai_3d_face_description bad = face;
  // Object 0, object 240 and a negative object are each refused.
  for (int16_t object : {0, 240, -3}) {
    bad.object = object;
    EXPECT_EQ(set_face(0, &bad), -2) << object;
  }
  bad = face;
  bad.position[2] = 3;
  EXPECT_EQ(set_face(0, &bad), -2) << "a position index at its count";
  ASSERT_EQ(set_face(0, &face), 0);
  scene_record* scene = current_scene();
  // The face's first word holds edge flags 7 in its top three bits (7 << 29 = 0xE000'0000) and
  // object 3 in its low bits.
  EXPECT_EQ(geometry_face_words(scene->geometry_block, 0)[0], 0xE000'0003u);
  ai_3d_face_description back{};
  ASSERT_EQ(get_face(0, &back), 0);
  EXPECT_EQ(back.object, 3);
  EXPECT_EQ(back.edge_flags, 7);
  const float corner[3] = {1, 2, 3};
  EXPECT_EQ(set_position(3, corner), -2);
  EXPECT_EQ(set_position(2, corner), 0);
  float read[3] = {};
  EXPECT_EQ(get_position(2, read), 0);
  EXPECT_FLOAT_EQ(read[2], 3.0f);
  ai_3d_triangle triangle{};
  EXPECT_EQ(get_triangle(0, &triangle), 1) << "the model is held as a block";

  // Face 1 was never set: the import is refused and the scene closed.
  EXPECT_EQ(finish_import(), 1);
  EXPECT_EQ(scene_count(), 0);
  // The failed finish ended the import, so set_face now answers -1 (no scene) rather than 1 (wrong
  // state).
  EXPECT_EQ(set_face(0, &face), -1);
  new_suite_scene();
  EXPECT_EQ(set_face(0, &face), 1) << "the state went back to idle with the scene";
}

TEST_F(ModelSuiteTest, CountsNoHandleHoldsAndForeignBlocksAreRefused) {
  scene_record* scene = new_suite_scene();
  // A negative count and counts too large to hold are refused with 1, and the state stays idle.
  EXPECT_EQ(begin_triangle_records(-1), 1);
  EXPECT_EQ(begin_triangle_records(0x7FFF'FFFF), 1);
  const ai_3d_geometry_counts huge = {0xFFFF'FFFF, 1, 1, 1};
  EXPECT_EQ(begin_geometry_block(&huge), 1);
  EXPECT_EQ(model_import.state, import_idle);

  // Only a block the module made through the host: anything else is not even read.
  Ptr not_a_handle = NewPtr(64);
  // A plain pointer, a Memory Manager handle not made through host_new_handle, and a host block
  // whose header claims five faces in sixteen bytes are each refused. No block is left on the
  // scene.
  EXPECT_EQ(set_geometry_block(reinterpret_cast<void**>(&not_a_handle)), 1);
  Handle hosts_own = NewHandleClear(16);
  EXPECT_EQ(set_geometry_block(reinterpret_cast<void**>(hosts_own)), 1);
  void** unsound = host_new_handle(16);
  std::memset(*unsound, 0, 16);
  static_cast<uint32_t*>(*unsound)[0] = 5;  // five faces in sixteen bytes
  EXPECT_EQ(set_geometry_block(unsound), 1);
  EXPECT_EQ(scene->geometry_block, nullptr);
  // A sound block of one face with object 0 is refused too; with object 1 it is taken, and the
  // module can no longer dispose of it.
  void** block = host_new_handle(int32_t(geometry_header_bytes + geometry_face_bytes + 12 + 12 + 8));
  auto* words = static_cast<uint32_t*>(*block);
  std::memset(words, 0, size_t(host_handle_size(block)));
  words[0] = words[1] = words[2] = words[3] = 1;
  EXPECT_EQ(set_geometry_block(block), 1);
  // With words[4] set to 1, the face's object becomes 1, and the block is taken and its triangle
  // counted.
  words[4] = 1;
  EXPECT_EQ(set_geometry_block(block), 0);
  EXPECT_EQ(scene->geometry_block, reinterpret_cast<Handle>(block));
  EXPECT_EQ(scene->triangles.count, 1);
  host_dispose_handle(block);
  EXPECT_EQ(GetHandleSize(scene->geometry_block), host_handle_size(block)) << "still the scene's";
  DisposePtr(not_a_handle);
  DisposeHandle(hosts_own);
  host_dispose_handle(unsound);
}

TEST_F(ModelSuiteTest, FinishingWithoutGeometryClosesTheScene) {
  new_suite_scene();
  EXPECT_EQ(finish_import(), 1) << "state 0";
  EXPECT_EQ(scene_count(), 0);
  new_suite_scene();
  // Two triangle records: index 2 is past the end and object 240 is out of range. append_triangle
  // answers 1 because record mode is not appending.
  ASSERT_EQ(begin_triangle_records(2), 0);
  ai_3d_triangle triangle = cube_triangle(0, 1);
  EXPECT_EQ(set_triangle(2, &triangle), -2);
  triangle.object = 240;
  EXPECT_EQ(set_triangle(0, &triangle), -2);
  EXPECT_EQ(append_triangle(&triangle), 1) << "not appending";
}

TEST_F(ModelSuiteTest, AnAppendedCubeIsKeptAsTrianglesAndDescribedAsAnIndexedMesh) {
  new_item_counter = 3;
  scene_record* scene = finished_cube();
  // Appended triangles are kept as a triangle list, not a block. Finishing marks the scene
  // modified and names its file from the counter, so 3 gives "Untitled-3".
  EXPECT_EQ(scene->geometry_block, nullptr);
  EXPECT_EQ(scene->triangles.count, 12);
  EXPECT_EQ(scene->scene_modified, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(scene->file_spec.name + 1), scene->file_spec.name[0]), "Untitled-3");
  uint8_t form = 9;
  // The preset 9 shows that get_geometry_form writes its answer. A triangle list gives form 0.
  EXPECT_EQ(get_geometry_form(&form), 0);
  EXPECT_EQ(form, 0);

  ai_3d_object_description* description = nullptr;
  ASSERT_EQ(get_object_description(1, &description), 0);
  ASSERT_NE(description, nullptr);
  // The 12 triangles share 8 corner positions and the 3 per-axis normals from cube_triangle, so
  // the description is an indexed mesh rather than 36 separate corners.
  EXPECT_EQ(description->triangle_count, 12u);
  EXPECT_EQ(description->position_count, 8u);
  EXPECT_EQ(description->normal_count, 3u);
  EXPECT_EQ(description->one, 1u);
  // Each face's indexes must lead back to the position that cube_triangle gave that corner. x and
  // z are checked from bits 0 and 2 of the corner number.
  for (uint32_t f = 0; f < 12; ++f) {
    const ai_3d_mesh_face& face = description->faces[f];
    EXPECT_EQ(face.corner_count, 3u);
    for (int k = 0; k < 3; ++k) {
      ASSERT_LT(face.position_indexes[k], 8u);
      const float* at = description->positions + 3 * face.position_indexes[k];
      const int corner = suite_cube_corners[f][k];
      EXPECT_EQ(at[0], (corner & 1) ? 1.0f : -1.0f);
      EXPECT_EQ(at[2], (corner & 4) ? 1.0f : -1.0f);
    }
  }
  EXPECT_EQ(dispose_object_description(description), 0);
  EXPECT_EQ(dispose_object_description(description), 0) << "a second time frees nothing";

  ai_3d_object_description* none = nullptr;
  // Object 2 has no triangles: the answer is AI_CANNOT and the pointer stays null. Object 3 is
  // above the count of 2: the answer is 0 and the pointer is left as it was. Object 0 is out of
  // range.
  EXPECT_EQ(get_object_description(2, &none), int32_t(AI_CANNOT));
  EXPECT_EQ(none, nullptr);
  auto* untouched = reinterpret_cast<ai_3d_object_description*>(0x1);
  EXPECT_EQ(get_object_description(3, &untouched), 0) << "above the object count";
  EXPECT_EQ(untouched, reinterpret_cast<ai_3d_object_description*>(0x1));
  EXPECT_EQ(get_object_description(0, &none), -2);
}

TEST_F(ModelSuiteTest, TheCloseHookGoesOnlyToAModuleThatKeptAFirstValue) {
  // Without a scene both calls answer 1, and the getter clears the first pointer.
  EXPECT_EQ(set_importer_values(1, 2), 1) << "no scene";
  uint32_t* first = reinterpret_cast<uint32_t*>(0x1);
  EXPECT_EQ(get_importer_values(&first, nullptr), 1);
  EXPECT_EQ(first, nullptr);
  // On while a module that cannot load is called, and off again at the end.
  plugin_errors_quiet = true;
  // A module that cannot be loaded: the host only notes whom it called.
  ai_plug_in_record importer{};
  init_ai_plug_in_record(&importer);
  // With a first value of 0, notify_file_close does not call the module. With 17 it does, which
  // shows as record_being_called pointing at the importer again.
  for (const uint32_t kept : {0u, 17u}) {
    scene_record* scene = new_suite_scene();
    // The values are tied to the module being called, so record_being_called is set around
    // set_importer_values.
    record_being_called = &importer;
    ASSERT_EQ(set_importer_values(kept, 42), 0);
    uint32_t* second = nullptr;
    ASSERT_EQ(get_importer_values(&first, &second), 0);
    EXPECT_EQ(*second, 42u);
    record_being_called = nullptr;
    notify_file_close(scene);
    EXPECT_EQ(record_being_called == &importer, kept != 0) << kept;
    close_import();
  }
  plugin_errors_quiet = false;
}

TEST_F(ModelSuiteTest, PixelMapsCarryTheBottomRowFirstInEitherPixelOrder) {
  // A map of 2 x 3 pixels, pixel order 0: the bytes 11 22 33 44 are mask 11, red 22, green 33,
  // blue 44; map row 0 is the image's bottom row.
  uint8_t bytes[3][2][4];
  for (int row = 0; row < 3; ++row)
    for (int x = 0; x < 2; ++x) {
      // Each pixel carries its place: byte 2 is 0x30 + row and byte 3 is 0x40 + x.
      const uint8_t b[4] = {0x11, 0x22, uint8_t(0x30 + row), uint8_t(0x40 + x)};
      std::memcpy(bytes[row][x], b, 4);
    }
  ai_3d_pixel_map map{};
  map.width = 2;
  map.height = 3;
  // Two pixels of 4 bytes with no padding.
  map.row_bytes = 8;
  map.pixels = bytes;
  ai_3d_image* made = nullptr;
  const int32_t counter = new_item_counter;
  ASSERT_EQ(new_document_from_pixel_map(&map, 0, 0, &made), 0);
  auto* image = reinterpret_cast<image_record*>(made);
  uint32_t pixel = 0;
  // Map row 0 becomes image row 2, the bottom of three rows. Image (row 2, x 1) reads 0x11223041,
  // and image row 0 holds map row 2.
  read_pixel_row(&image->image_grid, 2, 1, 1, &pixel);
  EXPECT_EQ(pixel, 0x11223041u);
  read_pixel_row(&image->image_grid, 0, 0, 1, &pixel);
  EXPECT_EQ(pixel, 0x11223240u);
  EXPECT_EQ(new_item_counter, counter + 1) << "an empty name takes the next new-item name";
  // A document made from a pixel map has wrapping on.
  EXPECT_EQ(image->wrap_on, 1);

  // A named map keeps its name and the counter.
  std::strcpy(map.name, "bark");
  // Pixel order 1 and a given name: the name is kept and the counter stays at counter + 1.
  map.pixel_order = 1;
  ASSERT_EQ(new_document_from_pixel_map(&map, 0, 0, &made), 0);
  EXPECT_EQ(new_item_counter, counter + 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(reinterpret_cast<image_record*>(made)->file_name + 1), 4), "bark");

  // Unsound maps are refused before a pixel is read.
  const ai_3d_pixel_map sound = map;
  // Zero width, a height of 40000, row bytes of 4 (less than two 4-byte pixels), and null pixels
  // are each refused with -2. Each case starts again from the sound map.
  for (auto spoil : {+[](ai_3d_pixel_map& m) { m.width = 0; }, +[](ai_3d_pixel_map& m) { m.height = 40000; },
                     +[](ai_3d_pixel_map& m) { m.row_bytes = 4; }, +[](ai_3d_pixel_map& m) { m.pixels = nullptr; }}) {
    map = sound;
    spoil(map);
    EXPECT_EQ(new_document_from_pixel_map(&map, 0, 0, &made), -2);
  }

  // The document into a texture slot, and out again through the object's channel.
  new_suite_scene();
  ASSERT_EQ(set_object_count(1), 0);
  // The first argument is the slot and the second the object: slot 240 answers 3, and object 240
  // answers 2.
  EXPECT_EQ(attach_texture_image(240, 1, made, 0), 3);
  EXPECT_EQ(attach_texture_image(0, 240, made, 0), 2);
  EXPECT_EQ(attach_texture_image(0, 1, reinterpret_cast<ai_3d_image*>(&map), 0), -2) << "not a document";
  // Attached to slot 4 for object 1 through channel 2, and given projection_mesh_uv.
  ASSERT_EQ(attach_texture_image(4, 1, reinterpret_cast<ai_3d_image*>(image), 2), 0);
  EXPECT_EQ(current_scene()->texture_slots[4].projection, projection_mesh_uv);
  ai_3d_pixel_map out{};
  ASSERT_EQ(get_texture_pixel_map(&out, 1, 2), 0);
  ASSERT_NE(out.pixels, nullptr);
  EXPECT_EQ(out.map_channel, 2);
  EXPECT_EQ(out.row_bytes, 8);
  EXPECT_EQ(out.pixel_order, 1);
  // Out row 0 is the image's bottom row, so its second pixel came from map row 0, x 1: 0x223041
  // once the top byte is masked.
  EXPECT_EQ(static_cast<uint32_t*>(out.pixels)[1] & 0x00FF'FFFF, 0x223041u) << "the bottom row first";
  // Disposing frees the host's pixels and nulls the pointer, so a second call does nothing.
  EXPECT_EQ(dispose_pixel_map(&out), 0);
  EXPECT_EQ(out.pixels, nullptr);
  EXPECT_EQ(dispose_pixel_map(&out), 0);
  map.pixels = bytes;
  EXPECT_EQ(dispose_pixel_map(&map), 0) << "the module's own pixels are not the host's to free";
  ai_3d_pixel_map untouched{};
  untouched.width = 99;
  EXPECT_EQ(get_texture_pixel_map(&untouched, 1, 0), 0) << "a channel without a texture";
  EXPECT_EQ(untouched.width, 99);

  ai_3d_image* copy = nullptr;
  // Duplicating makes a new document. The map's address is not a document and answers -1.
  ASSERT_EQ(duplicate_image_document(made, &copy), 0);
  EXPECT_NE(copy, made);
  EXPECT_EQ(duplicate_image_document(reinterpret_cast<ai_3d_image*>(&map), &copy), -1);
}

TEST_F(ModelSuiteTest, MatrixHelpersFollowRowOrder) {
  float translate[16], scale[16], both[16];
  float point[3] = {0, 0, 0};
  // matrix_translate fills and returns its output, so it can be passed straight to another call.
  matrix_transform_point(point, matrix_translate(1, 2, 3, translate));
  EXPECT_FLOAT_EQ(point[0], 1);
  EXPECT_FLOAT_EQ(point[2], 3);
  float vector[3] = {1, 1, 1};
  matrix_transform_vector(vector, translate);
  EXPECT_FLOAT_EQ(vector[1], 1) << "vectors are not moved";
  // The product applies the scale first and then the translation: (1,1,1) becomes (2,2,2), then
  // (3,4,5).
  matrix_multiply(translate, matrix_scale(2, 2, 2, scale), both);
  float corner[3] = {1, 1, 1};
  matrix_transform_point(corner, both);
  EXPECT_FLOAT_EQ(corner[0], 3);
  EXPECT_FLOAT_EQ(corner[2], 5);
  float look[16];
  matrix_look_at(0, 0, 5, 0, 0, 0, 0, 1, 0, look);
  // Looking from z = 5 at the origin, f is (0,0,1). Element 10 holds its z, and element 11 holds
  // -f·eye = -5.
  EXPECT_FLOAT_EQ(look[10], 1) << "f = (eye - target) normalised";
  EXPECT_FLOAT_EQ(look[11], -5);
  matrix_reset_4(9, 9, 9, 9, look);
  EXPECT_FLOAT_EQ(look[0], 1);
  EXPECT_FLOAT_EQ(look[1], 0);
}

TEST_F(ModelSuiteTest, AModulesPathIsSplitAlikeForWindowsMacAndPosix) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"Disk:maps:bark.bmp", "bark.bmp"},  // colons between the parts
      {"C:\\maps\\bark.bmp", "bark.bmp"},  // a drive letter keeps its colon
      {"/no/such/folder/bark.bmp", "bark.bmp"},
      {"bark.bmp", "bark.bmp"},
  };
  // Colons, backslashes and slashes all separate the parts, and the name is what follows the last
  // one.
  for (const auto& c : cases) {
    file_spec_record spec{};
    path_to_file_spec(c.path, &spec);
    EXPECT_EQ(suite_pstring(spec.name), c.name) << c.path;
    // A folder that does not exist leaves volume and folder at 0, while the name is still taken.
    EXPECT_EQ(spec.volume, 0) << c.path << ": a folder that cannot be found";
    EXPECT_EQ(spec.folder, 0) << c.path;
  }
  // A folder that exists resolves to a volume and folder from which the full path comes back.
  file_spec_record spec{};
  // TARNWICK_BINARY_DIR comes from the build, and the file there exists, so its specification
  // resolves back to the same path.
  path_to_file_spec((std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR").c_str(), &spec);
  std::string full;
  ASSERT_EQ(resolve_file_path(spec.volume, long(spec.folder), spec.name, &full), noErr);
  EXPECT_EQ(full, std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR");
}

TEST_F(ModelSuiteTest, AnOpenTextureIsReusedUnlessAnotherSceneHasItThenCopied) {
  // The document of wood.bmp in the build folder, which a module names by its POSIX path.
  const std::string wood_path = std::string(TARNWICK_BINARY_DIR) + "/wood.bmp";
  file_spec_record wood_spec{};
  path_to_file_spec(wood_path.c_str(), &wood_spec);
  // A document whose file fields are set to wood.bmp's specification and marked as opened, so
  // set_texture_file finds it instead of reading the file.
  image_record* wood = open_document(3, 2);
  wood->file_volume = wood_spec.volume;
  wood->file_directory = uint32_t(wood_spec.folder);
  std::memcpy(wood->file_name, wood_spec.name, size_t(wood_spec.name[0]) + 1);
  wood->opened_flag = 1;
  scene_record* first = new_suite_scene();
  ASSERT_EQ(set_texture_file(0, wood_path.c_str()), 0);
  EXPECT_EQ(first->texture_slots[0].image, wood);
  EXPECT_EQ(suite_opens.count, 0) << "nothing was read";

  // A second scene gets a copy of the open document: named with " copy", with a window and
  // wrapping on, and white like the original. Reusing it does not mark the scene modified.
  scene_record* second = new_suite_scene();
  ASSERT_EQ(set_texture_file(3, wood_path.c_str()), 0);
  image_record* copy = second->texture_slots[3].image;
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, wood);
  EXPECT_NE(copy->window, nullptr);
  EXPECT_EQ(suite_pstring(copy->file_name), "wood.bmp copy");
  EXPECT_EQ(copy->wrap_on, 1);
  uint32_t pixel = 0;
  read_pixel_row(&copy->image_grid, 1, 2, 1, &pixel);
  EXPECT_EQ(pixel, 0xFFFFFFFFu) << "the white document, every pixel opaque";
  EXPECT_EQ(second->scene_modified, 0);

  // A file not open is read with a window; one that is nowhere and not located leaves the slot
  // empty and answers 1, the prompt naming the file.
  ASSERT_EQ(set_texture_file(4, "Disk:maps:bark.bmp"), 0);
  EXPECT_EQ(suite_pstring(suite_opens.last.name), "bark.bmp");
  EXPECT_NE(second->texture_slots[4].image->window, nullptr);
  const size_t documents = document_ring.size();
  // missing.bmp: the hook fails and the chooser cancels, so the slot stays empty, the answer is 1,
  // and no document is left behind.
  EXPECT_EQ(set_texture_file(5, "missing.bmp"), 1);
  EXPECT_EQ(second->texture_slots[5].image, nullptr);
  EXPECT_EQ(document_ring.size(), documents) << "nothing half-made stays";
  EXPECT_NE(suite_pstring(suite_opens.prompt).find("missing.bmp"), std::string::npos) << suite_pstring(suite_opens.prompt);
  // Located by the user: the scene is marked modified, since its file names another place.
  suite_opens.user_locates = true;
  ASSERT_EQ(set_texture_file(5, "missing.bmp"), 0);
  EXPECT_EQ(suite_pstring(second->texture_slots[5].image->file_name), "found.bmp");
  EXPECT_EQ(second->scene_modified, 1);
  // Slot 240 is out of range, and a null path answers AI_NO_DOCUMENT.
  EXPECT_EQ(set_texture_file(240, "wood.bmp"), -2);
  EXPECT_EQ(set_texture_file(0, nullptr), int32_t(AI_NO_DOCUMENT));
}

TEST_F(ModelSuiteTest, BackgroundAndReflectionImagesAreReadWithoutWindowsAndTheBackgroundFillsTheView) {
  scene_record* scene = new_suite_scene();  // a view of 200 x 200
  // Opened without a window but kept among the documents, with wrap on and wrap kind 1. The
  // rebuild hook fills the 200-wide view buffer.
  ASSERT_EQ(set_background_file("C:\\skies\\sky.bmp"), 0);
  image_record* sky = scene->background_image;
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->window, nullptr);
  EXPECT_TRUE(suite_in_document_ring(sky)) << "a document without a window, which the open command finds";
  EXPECT_EQ(sky->wrap_on, 1);
  EXPECT_EQ(sky->wrap_kind, 1);
  EXPECT_EQ(scene->scene_modified, 0);
  ASSERT_NE(scene->background_buffer, nullptr);
  // The 3 x 2 image repeats across the whole view, both ways.
  for (const auto& [x, y, column] : {std::tuple{0, 0, 1}, {2, 0, 3}, {3, 0, 1}, {199, 0, 2}, {4, 3, 2}, {198, 199, 1}})
    EXPECT_EQ(scene->background_buffer[y * 200 + x] & 0xFFFFFF, 0x010101u * uint32_t(column)) << x << ", " << y;
  char path[AI_3D_PATH_SIZE] = "left over";
  ASSERT_EQ(get_background_file_path(path), 0);
  const std::string full = path;
  // The path comes back absolute and ends in the file name.
  EXPECT_TRUE(full.size() > 8 && full.front() == '/' && full.ends_with("/sky.bmp")) << full;

  // A second background replaces the first; one that cannot be had leaves it as it was.
  ASSERT_EQ(set_background_file("sea.bmp"), 0);
  EXPECT_FALSE(suite_in_document_ring(sky)) << "the old background went";
  image_record* sea = scene->background_image;
  EXPECT_EQ(suite_pstring(sea->file_name), "sea.bmp");
  // With the chooser cancelling, missing.bmp answers 1 and sea stays. With no reflection set, its
  // path is empty.
  EXPECT_EQ(set_background_file("missing.bmp"), 1);
  EXPECT_EQ(scene->background_image, sea);
  EXPECT_EQ(get_reflection_file_path(path), 0);
  EXPECT_STREQ(path, "");

  // A reflection the user had to locate marks the scene modified.
  EXPECT_EQ(set_reflection_file("missing.bmp"), 1);
  EXPECT_EQ(scene->reflection_image, nullptr);
  suite_opens.user_locates = true;
  ASSERT_EQ(set_reflection_file("missing.bmp"), 0);
  ASSERT_NE(scene->reflection_image, nullptr);
  EXPECT_EQ(suite_pstring(scene->reflection_image->file_name), "found.bmp");
  EXPECT_EQ(scene->reflection_image->window, nullptr);
  EXPECT_EQ(scene->scene_modified, 1);
  EXPECT_EQ(set_reflection_file(nullptr), int32_t(AI_NO_DOCUMENT));

  // A background whose view buffer cannot be had goes again, leaving nothing half-made.
  scene_record* small = new_suite_scene();
  // Less room than a 200 × 200 view buffer needs. The image can be read but the buffer cannot be
  // made, so the answer is 2 and the new image goes again.
  heap_budget_set(heap_bytes_in_use() + 50'000);  // less than a view of 200 x 200
  const size_t documents = document_ring.size();
  EXPECT_EQ(set_background_file("sky.bmp"), 2);
  EXPECT_EQ(small->background_image, nullptr);
  EXPECT_EQ(small->background_buffer, nullptr);
  EXPECT_EQ(document_ring.size(), documents);
  // Without a current scene, both setters answer -1.
  set_current_scene(nullptr);
  EXPECT_EQ(set_background_file("sky.bmp"), -1);
  EXPECT_EQ(set_reflection_file("sky.bmp"), -1);
}

TEST_F(ModelSuiteTest, AFlattenedCopyCannotBeCancelledHalfWay) {
  image_record* wood = open_document(300, 260);
  const size_t documents = document_ring.size();
  // Command-period is queued before the copy. It is not honoured, so the last pixel (row 259,
  // column 299) is written and progress shows no cancel.
  headless_push_key('.', 0x2F, cmdKey);
  image_record* copy = new_document_from_image(wood);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(document_ring.size(), documents + 1);
  uint32_t corner = 0;
  read_pixel_row(&copy->image_grid, 259, 299, 1, &corner);
  EXPECT_EQ(corner, 0xFFFFFFFFu) << "the last block was written";
  EXPECT_EQ(progress.cancelled, 0);
}

TEST_F(ModelSuiteTest, AModulesMessageGoesIntoTheStopAlert) {
  // Alerts are shown here. Each one is answered by the Return queued just before it.
  alerts_quiet = false;
  const short resource_file = CurResFile();
  std::string long_text(300, 'w');
  // The module's text shows as given, ^1 included. 300 characters are cut to 255, and a null
  // message shows empty. with_params("^0") reads back what was set for ^0.
  for (const auto& [text, shown] : {std::pair<const char*, std::string>{"Unknown chunk ^1 in model", "Unknown chunk ^1 in model"},
                                    {long_text.c_str(), std::string(255, 'w')},
                                    {nullptr, ""}}) {
    headless_push_key('\r', 36);
    EXPECT_EQ(show_plugin_message(text), 0);
    EXPECT_EQ(with_params("^0"), shown);
    EXPECT_EQ(FrontWindow(), nullptr) << "the alert was answered and went";
    // The alert leaves the current resource file as it was.
    EXPECT_EQ(CurResFile(), resource_file);
  }
  EventRecord left;
  EXPECT_FALSE(GetNextEvent(keyDownMask, &left)) << "each Return answered an alert";
}

TEST_F(ModelSuiteTest, TheViewSizeDialogAnswersThroughTheModulesValues) {
  // The dialog is seeded with height 150 and width 250. Tab moves from width to height, and Escape
  // cancels and keeps the values. A width of 9 is below ten, so the dialog stays open until
  // Backspaces and 400 replace it.
  const struct {
    const char* keys;
    int16_t height, width;
    uint8_t cancelled;
  } cases[] = {
      {"\r", 150, 250, 0},              // confirmed as seeded
      {"320\t180\r", 180, 320, 0},      // width first, then height
      {"640\x1b", 150, 250, 1},         // cancelled: the values stay
      {"9\r\b\b400\r", 150, 400, 0},    // below ten is not confirmed
  };
  for (const auto& c : cases) {
    int16_t height = 150, width = 250;
    // 7 shows that the flag is written in every case.
    uint8_t cancelled = 7;
    for (const char* key = c.keys; *key; ++key)
      headless_push_key(uint8_t(*key), *key == '\r' ? 36 : *key == '\b' ? 0x33 : *key == '\x1b' ? 0x35 : *key == '\t' ? 0x30 : 0);
    EXPECT_EQ(ask_view_size(&height, &width, &cancelled), 0) << c.keys;
    EXPECT_EQ(height, c.height) << c.keys;
    EXPECT_EQ(width, c.width) << c.keys;
    EXPECT_EQ(cancelled, c.cancelled) << c.keys;
    EXPECT_EQ(FrontWindow(), nullptr);
  }
  int16_t size = 100;
  uint8_t cancelled = 0;
  // A null width or a null cancelled pointer answers AI_NO_DOCUMENT.
  EXPECT_EQ(ask_view_size(&size, nullptr, &cancelled), int32_t(AI_NO_DOCUMENT));
  EXPECT_EQ(ask_view_size(&size, &size, nullptr), int32_t(AI_NO_DOCUMENT));
}

}  // namespace
