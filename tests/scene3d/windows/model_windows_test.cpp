// Model windows on a headless screen: making and placing them, the first click that only selects,
// the click and space-bar routing, the tool buttons, closing with the texture documents, and the
// view drawn on update.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "scene3d/camera.h"
#include "scene3d/primitives/primitive_models.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/dialogs/channel_texture.h"
#include "scene3d/dialogs/model_preferences.h"
#include "scene3d/dialogs/texture_placement.h"
#include "scene3d/painting/texture_wireframe.h"
#include "scene3d/windows/model_backgrounds.h"
#include "scene3d/view_panel.h"
#include "scene3d/windows/model_windows.h"
#include "imagestore/windows/tool_registry.h"
#include "imagestore/pixels/pixel_rows.h"
#include "tests/imagestore/document_windows_fixture.h"
#include "toolbox/screen.h"

namespace {

// Reads the headless screen's pixel buffer row by row, at index v × width + h, so on a screen 100
// wide the point (h 10, v 2) is element 210.
uint32_t screen_pixel(int16_t h, int16_t v) { return the_screen().pixels[v * the_screen().width + h]; }

std::vector<int>& calls() {
  static std::vector<int> made;
  return made;
}

bool record_tool_call(int call, bool follows_mouse = false) {
  calls().push_back(call);
  return follows_mouse;
}

class ModelWindowsTest : public DocumentWindowsTest {
 protected:
  void SetUp() override {
    DocumentWindowsTest::SetUp();
    // Allows 64,000,000 bytes beyond what is in use now, so scenes are made in full; tests that
    // need a failure lower the budget and then raise it again.
    heap_budget_set(heap_bytes_in_use() + 64'000'000);  // room for scenes beside the tile pool
    // The hooks are emptied before the installers run and model_window_hooks again after
    // install_model_windows, so only the hooks this fixture and each test set are in place.
    scene_hooks = {};
    render_hooks = {};
    install_renderer();
    install_model_windows();
    model_window_hooks = {};
    // Stand-ins that record which tool's work took the click; Command with the painting tool
    // picks (5) and keeps following the mouse.
    register_model_tool(magnifier_tool, {.click = [](EventRecord*) { return record_tool_call(1); }});
    register_model_tool(grabber_tool, {.click = [](EventRecord*) { return record_tool_call(2); }});
    register_model_tool(rotation_tool, {.click = [](EventRecord*) { return record_tool_call(3); }});
    register_model_tool(painting_tool, {.click = [](EventRecord* event) {
                                          return (event->modifiers & cmdKey) ? record_tool_call(5, true) : record_tool_call(4);
                                        }});
    // The dropper records the same 5 as Command with the painting tool, so a route expecting 5
    // cannot tell these two apart.
    register_model_tool(dropper_tool, {.click = [](EventRecord*) { return record_tool_call(5, true); }});
    register_model_tool(text_tool, {.click = [](EventRecord*) { return record_tool_call(10); }});
    // The hook gets exactly twelve flags, one for each tool button, and the tests compare the
    // whole twelve-entry vector.
    model_window_hooks.set_tool_buttons = [](const bool enabled[12]) { buttons().assign(enabled, enabled + 12); };
    // Both records are statics that persist across tests, so they are emptied after installation.
    calls().clear();
    buttons().clear();
  }

  void TearDown() override {
    // close_model_window reports whether it closed one, so the loop ends only once no model window
    // is left to carry into the next test.
    while (close_model_window()) {
    }
    model_window_hooks = {};
    scene_hooks = {};
    render_hooks = {};
    DocumentWindowsTest::TearDown();
  }

  static std::vector<bool>& buttons() {
    static std::vector<bool> state;
    return state;
  }

  // 2 << 16 is 2.0 in 16.16 fixed point, on a 160 × 120 view. EXPECT rather than ASSERT because
  // this helper returns a value; the caller checks the window for null.
  static WindowPtr new_sphere() {
    EXPECT_TRUE(new_sphere_model(2 << 16, 160, 120, 1));
    return reinterpret_cast<WindowPtr>(current_scene()->window);
  }

  // settle runs the queued key event, so the space bar's state is already in effect before the
  // next click.
  void hold_space(bool down) {
    push(down ? host_input_kind::key_down : host_input_kind::key_up, {0, 0}, 0, ' ', 49);
    settle();
  }

  // Calls the window object's own click method with the made event, which passes over the event
  // loop's dispatch.
  static void click(WindowPtr window, uint16_t modifiers = 0) {
    EventRecord event = take_click(window, {60, 80}, modifiers);
    window_record(window)->click(window_record(window), &event);
  }
};

// The content must have the default top-left and exactly the 160 × 120 view size that new_sphere
// asks for.
TEST_F(ModelWindowsTest, ANewModelOpensAViewSizedWindowThatBecomesCurrent) {
  WindowPtr window = new_sphere();
  ASSERT_NE(window, nullptr);
  window_object* object = window_record(window);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(is_kind_of(object, model_window_class));
  EXPECT_EQ(static_cast<model_window*>(object)->scene, current_scene());
  EXPECT_EQ(current_scene()->window_object, object);
  const Rect content = content_of(window);
  EXPECT_EQ(content.top, model_window_default_top);
  EXPECT_EQ(content.left, model_window_default_left);
  EXPECT_EQ(content.right - content.left, 160);
  EXPECT_EQ(content.bottom - content.top, 120);
  EXPECT_EQ(current_model_window, window);
  EXPECT_EQ(active_content_window, window);
  Str255 title;
  GetWTitle(window, title);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]),
            std::string(reinterpret_cast<char*>(current_scene()->file_spec.name + 1), current_scene()->file_spec.name[0]));
  // The scene's origin hook must agree with the content's top-left, top with v and left with h.
  const Point corner = scene_hooks.window_content_origin(current_scene());
  EXPECT_EQ(corner.v, content.top);
  EXPECT_EQ(corner.h, content.left);
}

TEST_F(ModelWindowsTest, AGivenPositionIsKeptOnlyWhenTheWindowLiesWhollyOnTheDesktop) {
  struct placement {
    int16_t top, left, expected_top, expected_left;
  };
  // With a 160 × 120 content, top 500 puts the bottom edge at 620 and left 700 puts the right edge
  // at 860. Those two and a negative top each fall back to the default corner.
  const placement cases[] = {
      {100, 300, 100, 300},
      {500, 300, model_window_default_top, model_window_default_left},   // off the bottom
      {100, 700, model_window_default_top, model_window_default_left},   // off the right
      {-30, 300, model_window_default_top, model_window_default_left},   // above the top
  };
  for (const placement& at : cases) {
    // A Pascal string: the first byte holds the length, 5, and then come the characters.
    static const unsigned char name[] = "\x05Model";
    // Each case makes a new scene; the earlier ones stay open until TearDown closes them all.
    ASSERT_EQ(new_scene(10, 7.5f, 160, 120, 1, at.top, at.left, name), scene_made);
    const Rect content = content_of(reinterpret_cast<WindowPtr>(current_scene()->window));
    EXPECT_EQ(content.top, at.expected_top) << at.top << "," << at.left;
    EXPECT_EQ(content.left, at.expected_left) << at.top << "," << at.left;
  }
}

TEST_F(ModelWindowsTest, NoMemoryForTheObjectGivesMessage11AndNoScene) {
  std::vector<int16_t> shown;
  // The presenter is a constexpr object holding a captureless lambda, so it reaches the local
  // vector through this static pointer. Returning 1 answers the message.
  static std::vector<int16_t>* messages = &shown;
  static constexpr message_presenter presenter{[](int16_t n) -> int16_t {
                                                 messages->push_back(n);
                                                 return 1;
                                               },
                                               nullptr};
  set_message_presenter(&presenter);
  // With alerts not quiet, the message goes to the presenter, which records its number.
  alerts_quiet = false;
  const Size budget = heap_budget();
  // The scene record fits but not the window object after it.
  heap_budget_set(heap_bytes_in_use() + Size(sizeof(scene_record)) + 16);
  static const unsigned char name[] = "\x05Model";
  // The scene record is made, but new_scene reports scene_no_window, and the checks below find no
  // current scene or model window left.
  EXPECT_EQ(new_scene(10, 7.5f, 160, 120, 0, 0, 0, name), scene_no_window);
  // The budget and the presenter are put back before the checks, so a failed expectation cannot
  // leave them changed for later tests.
  heap_budget_set(budget);
  set_message_presenter(nullptr);
  alerts_quiet = true;
  EXPECT_EQ(shown, std::vector<int16_t>{model_window_no_memory_message});
  EXPECT_EQ(current_scene(), nullptr);
  EXPECT_EQ(current_model_window, nullptr);
}

// Making the second sphere makes it current, so the first click on the first window only selects
// it. Only the second click reaches the painting tool, which records 4.
TEST_F(ModelWindowsTest, AClickOnAModelThatIsNotCurrentOnlySelectsIt) {
  WindowPtr first = new_sphere();
  scene_record* first_scene = current_scene();
  WindowPtr second = new_sphere();
  ASSERT_NE(first, second);
  current_tool = painting_tool;
  click(first);
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(current_scene(), first_scene);
  EXPECT_EQ(current_model_window, first);
  EXPECT_EQ(active_content_window, first);
  click(first);
  EXPECT_EQ(calls(), std::vector<int>{4});
}

TEST_F(ModelWindowsTest, ClicksGoToTheToolAndTheSpaceBarModifiers) {
  WindowPtr window = new_sphere();
  struct route {
    int16_t tool;
    bool space;
    uint16_t modifiers;
    std::vector<int> expected;
  };
  // With the space bar down, the painting tool's click goes to the grabber (2), to the magnifier
  // with Command (1), and to rotation with Option (3).
  const route routes[] = {
      {painting_tool, false, cmdKey, {5}},
      {painting_tool, true, 0, {2}},
      {painting_tool, true, cmdKey, {1}},
      {painting_tool, true, optionKey, {3}},
      {text_tool, true, 0, {10}},  // the text tool keeps the space bar for typing
      {model_tool_9, false, 0, {}},  // tools with no work on models do nothing
      {frisket_tool, false, 0, {}},
  };
  for (const route& r : routes) {
    calls().clear();
    current_tool = r.tool;
    // The space bar is released after each click, so its state does not leak into the next route.
    if (r.space) hold_space(true);
    click(window, r.modifiers);
    if (r.space) hold_space(false);
    EXPECT_EQ(calls(), r.expected) << "tool " << r.tool << " space " << r.space << " modifiers " << r.modifiers;
  }
  // The colour pick follows the mouse until the button comes up.
  current_tool = dropper_tool;
  click(window);
  EXPECT_EQ(window_record(window)->wants_idle, 1);
  window_record(window)->mouse_up(window_record(window), nullptr);
  EXPECT_EQ(window_record(window)->wants_idle, 0);
}

TEST_F(ModelWindowsTest, ToolButtonsFollowTheFrontWindowAndAllDimWhenNoneIsLeft) {
  new_sphere();
  // In front of a model window, buttons 5 and 10 are dimmed; in front of an image document,
  // buttons 8 and 11 are dimmed instead.
  EXPECT_EQ(buttons(), (std::vector<bool>{1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1}));
  open_document(60, 60);
  update_tool_palette_for_window();
  EXPECT_EQ(buttons(), (std::vector<bool>{1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0}));
  // After the document closes, no content window is active until select_front_window picks the
  // model again and puts back its button pattern.
  close_document();
  EXPECT_EQ(active_content_window, nullptr);
  select_front_window();
  EXPECT_EQ(buttons(), (std::vector<bool>{1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1}));
  EXPECT_TRUE(close_model_window());
  // Closing the last model dims all twelve buttons, and a further close finds nothing and returns
  // false.
  EXPECT_EQ(buttons(), std::vector<bool>(12, false));
  EXPECT_FALSE(close_model_window());
}

TEST_F(ModelWindowsTest, ClosingAModelClosesItsTextureDocumentsAndMakesTheOtherModelCurrent) {
  new_sphere();
  scene_record* older = current_scene();
  new_sphere();
  image_record* texture = open_document(64, 64);
  // The newer scene's slot 0 holds the document, so closing that scene must take the document out
  // of document_ring.
  current_scene()->texture_slots[0].image = texture;
  // Selecting the newer model again makes its window the one close_model_window closes, since
  // open_document brought the document in front.
  select_model(reinterpret_cast<WindowPtr>(current_scene()->window));
  ASSERT_TRUE(close_model_window());
  EXPECT_EQ(std::find(document_ring.begin(), document_ring.end(), texture), document_ring.end());
  EXPECT_EQ(current_scene(), older);
  EXPECT_EQ(current_model_window, reinterpret_cast<WindowPtr>(older->window));
  int models = 0;
  // Walks the circular window-object ring from the head's next until it is back at the head.
  // is_kind_of adds 0 or 1 for each window.
  for (window_object* at = window_object_ring->next; at != window_object_ring; at = at->next)
    models += is_kind_of(at, model_window_class);
  EXPECT_EQ(models, 1);
}

TEST_F(ModelWindowsTest, AnUpdateShowsTheRenderedView) {
  WindowPtr window = new_sphere();
  // Fits the camera to the sphere, so the centre pixel shows the model while the corner just
  // inside the content shows the background.
  fit_camera(current_scene());
  const Rect content = content_of(window);
  const uint32_t centre = screen_pixel(int16_t((content.left + content.right) / 2), int16_t((content.top + content.bottom) / 2));
  const uint32_t corner = screen_pixel(int16_t(content.left + 1), int16_t(content.top + 1));
  // The mask compares only the low 24 colour bits, so the top byte plays no part.
  EXPECT_NE(centre & 0xFFFFFF, corner & 0xFFFFFF);
  // Covered and uncovered: the update draws the view again.
  image_record* cover = open_document(300, 300);
  // A 300 × 300 document is opened over the model and closed again. settle then handles the
  // update, which must redraw the same centre pixel.
  close_image_document(cover);
  settle();
  EXPECT_EQ(screen_pixel(int16_t((content.left + content.right) / 2), int16_t((content.top + content.bottom) / 2)),
            centre);
}

TEST_F(ModelWindowsTest, AModelWindowActivatedAfterADocumentBecomesTheCurrentModel) {
  WindowPtr model = new_sphere();
  image_record* document = open_document(40, 40);
  settle();
  ASSERT_EQ(active_content_window, document->window);
  // The document's deactivation comes first; the model's activation is taken with it.
  SelectWindow(model);
  EventRecord event{};
  // activMask takes only activate events, and the first one queued is the document's deactivation,
  // with activeFlag clear.
  ASSERT_TRUE(GetNextEvent(activMask, &event));
  ASSERT_EQ(event.message, reinterpret_cast<uintptr_t>(document->window));
  ASSERT_FALSE(event.modifiers & activeFlag);
  window_object* object = window_record(static_cast<WindowPtr>(document->window));
  object->activate(object, &event);
  EXPECT_EQ(active_content_window, model);
  EXPECT_EQ(current_model_window, model);
  EXPECT_EQ(reinterpret_cast<WindowPtr>(current_scene()->window), model);
}

// Another document made current brings the model panel up to date, which re-derives the map
// channel painted through: none once an image that is no texture is current.
TEST_F(ModelWindowsTest, MakingADocumentCurrentBringsTheModelPanelUpToDate) {
  new_sphere();
  image_record* texture = open_document(64, 64);
  image_record* unrelated = open_document(40, 40);
  scene_record* scene = current_scene();
  scene->texture_slots[0].image = texture;
  // Object 1's channel 0 paints through slot 0, which holds the texture document.
  scene->objects[1].channel_slot[0] = 0;
  // The panel hook stands in for the view controls: it recomputes the channel from the current
  // document each time the panel is brought up to date.
  scene_hooks.update_3d_view_controls = [] {
    current_map_channel = channel_showing_image(current_scene(), current_scene()->objects[1], current_document);
  };
  make_document_current(texture);
  EXPECT_EQ(current_map_channel, 0);
  make_document_current(unrelated);
  EXPECT_EQ(current_map_channel, -1);
  current_map_channel = 2;
  make_document_current(unrelated);  // already current: the panel is left alone
  EXPECT_EQ(current_map_channel, 2);
  // Set back to -1 so that a leftover channel does not reach later tests.
  current_map_channel = -1;
}

// The image files the background commands open: a 2 x 3 image of distinct pixels each time.
image_record* two_by_three(const file_spec_record&, bool, bool) {
  image_record* image = new_image(2, 3, nullptr);
  // Each pixel has its own grey, so the test can tell from a value which source row and column it
  // came from.
  uint32_t rows[2][3] = {{0x010101, 0x020202, 0x030303}, {0x040404, 0x050505, 0x060606}};
  for (int16_t y = 0; y < 2; ++y) write_pixel_row(&image->image_grid, y, 0, 3, rows[y]);
  return image;
}

TEST_F(ModelWindowsTest, ABackgroundImageIsTiledAndReplacesTheOldOneOnlyOnceInPlace) {
  new_sphere();
  scene_record* scene = current_scene();
  scene_hooks.choose_image_file = [](ConstStr255Param, file_spec_record*) { return true; };
  scene_hooks.open_image_file = two_by_three;
  load_background_image();
  image_record* first = scene->background_image;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(scene->background_buffer, nullptr);
  EXPECT_EQ(scene->background_shown, 1);
  const int16_t w = scene->pixel_width;
  // The buffer is pixel_width wide, and the image repeats every 3 columns and 2 rows. Column 4
  // gives 4 mod 3 = 1, so 0x020202; row 3, column 5 gives row 1, column 2, so 0x060606.
  EXPECT_EQ(scene->background_buffer[0] & 0xFFFFFF, 0x010101u);
  EXPECT_EQ(scene->background_buffer[4] & 0xFFFFFF, 0x020202u);      // column 4 is column 1 again
  EXPECT_EQ(scene->background_buffer[3 * w + 5] & 0xFFFFFF, 0x060606u);  // row 3, column 5
  EXPECT_NE(std::find(document_ring.begin(), document_ring.end(), first), document_ring.end());

  // No memory for a new buffer: message 11, and the scene keeps the image it had.
  DisposePtr(reinterpret_cast<Ptr>(scene->background_buffer));
  scene->background_buffer = nullptr;
  const size_t documents = document_ring.size();
  messages.clear();
  alerts_quiet = false;
  heap_budget_set(heap_bytes_in_use() + 40'000);
  load_background_image();
  heap_budget_set(heap_bytes_in_use() + 64'000'000);
  alerts_quiet = true;
  EXPECT_EQ(messages, std::vector<int16_t>{background_no_memory_message});
  EXPECT_EQ(scene->background_image, first);
  EXPECT_EQ(scene->background_buffer, nullptr);
  // An unchanged document count shows that the image opened for the failed load did not stay among
  // the documents.
  EXPECT_EQ(document_ring.size(), documents);

  // With memory the new image replaces the old one, which leaves the documents.
  load_background_image();
  EXPECT_NE(scene->background_image, first);
  EXPECT_EQ(std::find(document_ring.begin(), document_ring.end(), first), document_ring.end());
  // Cancelled: nothing changes.
  image_record* second = scene->background_image;
  // The file chooser returning false stands for Cancel, so no image is opened and the scene keeps
  // the second one.
  scene_hooks.choose_image_file = [](ConstStr255Param, file_spec_record*) { return false; };
  load_background_image();
  EXPECT_EQ(scene->background_image, second);
}

TEST_F(ModelWindowsTest, TheWireframeIsDrawnOverTheTextureDocumentOnlyWhenShown) {
  new_sphere();
  scene_record* scene = current_scene();
  image_record* texture = open_document(120, 60);
  texture_slot& slot = scene->texture_slots[0];
  slot.image = texture;
  slot.projection = projection_cylindrical;
  scene->objects[1].channel_slot[0] = 0;
  scene->objects[1].channel_uv_set[0] = 0;
  // Places the texture of slot 0 on object 1 by default, using the cylindrical projection set
  // above.
  ASSERT_TRUE(place_texture_by_default(0, 1));
  const uint32_t saved_colour = model_preferences.wireframe_colour;
  // Pure green is used so that counting green pixels over the whole screen counts the wireframe;
  // the preference is put back at the end.
  model_preferences.wireframe_colour = 0x00FF00;
  const auto green_pixels = [] {
    int count = 0;
    for (int32_t i = 0; i < int32_t(the_screen().width) * the_screen().height; ++i)
      count += (the_screen().pixels[i] & 0xFFFFFF) == 0x00FF00;
    return count;
  };
  draw_texture_wireframe(scene, texture);
  // While the slot's wireframe_shown flag is 0, drawing leaves the screen without any green.
  EXPECT_EQ(green_pixels(), 0);
  slot.wireframe_shown = 1;
  draw_texture_wireframe(scene, texture);
  EXPECT_GT(green_pixels(), 200);
  model_preferences.wireframe_colour = saved_colour;
  slot.image = nullptr;
}

// Paint on a texture document is followed by its wireframe only where the paint went, and only
// while a model shows the wireframe over it.
TEST_F(ModelWindowsTest, PaintOnATextureInvalidatesItsWireframeOverThePaintedArea) {
  new_sphere();
  scene_record* scene = current_scene();
  image_record* texture = open_document(120, 60);
  auto* window = static_cast<WindowPtr>(texture->window);
  // The window's pending update region; the lambda looks at it for what the invalidation added.
  RgnHandle update = reinterpret_cast<WindowPeek>(window)->updateRgn;
  texture_slot& slot = scene->texture_slots[3];
  slot.image = texture;
  const Rect painted{10, 20, 30, 50};
  const auto invalidated_after_paint = [&] {
    // The whole port is validated first, so the region is empty and any area found afterwards
    // comes from invalidate_texture_document alone.
    SetPort(window);
    ValidRect(&window->portRect);
    invalidate_texture_document(texture, painted);
    return !EmptyRgn(update);
  };
  EXPECT_FALSE(invalidated_after_paint()) << "no object uses the slot";
  // Object 1's channel 2 now paints through slot 3, so the slot is in use, though its wireframe is
  // still hidden.
  scene->objects[1].channel_slot[2] = 3;
  EXPECT_FALSE(invalidated_after_paint()) << "the wireframe is not shown";
  slot.wireframe_shown = 1;
  ASSERT_TRUE(invalidated_after_paint());
  // The painted rectangle {10, 20, 30, 50} is top, left, bottom, right, so 30 − 10 = 20 high and
  // 50 − 20 = 30 wide.
  const Rect bounds = (**update).rgnBBox;  // at 100 %, the painted rectangle's size
  EXPECT_EQ(bounds.bottom - bounds.top, 20);
  EXPECT_EQ(bounds.right - bounds.left, 30);
  slot.image = nullptr;
}

}  // namespace
