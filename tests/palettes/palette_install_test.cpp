// The palettes' start-up part: the tables cleared and filled by the owners that are built, the
// first refresh of the controls, and what the palettes give the parts that wait for them: the
// background under a palette slider, and the zoom pop-ups.
#include "floaters/floater_neighbours.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/view_tools.h"
#include "masks/frisket_state.h"
#include "materials/current_colours.h"
#include "palettes/controls_by_number.h"
#include "palettes/palette_backgrounds.h"
#include "palettes/palette_install.h"
#include "palettes/palette_repaint.h"
#include "palettes/record_walks.h"
#include "scene3d/render/render_hooks.h"
#include "shell/settings_dialogs/preference_dialogs.h"
#include "shell/menus/menu_queries.h"
#include "tests/palettes/palette_build_fixture.h"

namespace {

TEST_F(PaletteBuild, OnlyTheBuiltOwnersEntriesAreFilledAfterRegistration) {
  palette_tables.slider_objects[3] = reinterpret_cast<palette_object*>(&palette_tables);
  register_control_handlers();
  std::vector<const void*> filled;
  const auto* entries = reinterpret_cast<const char*>(&palette_tables);
  for (size_t at = 0; at + sizeof(void*) <= sizeof palette_tables; at += sizeof(void*)) {
    const void* entry;
    std::memcpy(&entry, entries + at, sizeof entry);
    if (entry != nullptr) filled.push_back(entry);
  }
  // Every kind's draw procedure, ten click procedures, the frisket swatch's two procedures,
  // read-outs 20 to 25, 45, 46 and 50, the zoom pop-ups' two each; the six drawer buttons, the fourteen
  // drawer scroll bars and the six title pop-ups; four procedures of the tool group and two of
  // the selection sub-mode group; the bucket's two radio groups, two each, and its swatch; the
  // colour palette's fourteen swatch pictures and eight swatch clicks, the ring's, the bar's and
  // the triangles' click and marker procedures, its twelve sliders with four each, its twelve
  // read-outs and its page group's two; the straight-line and frisket add-mode groups, two each;
  // the text tool's font pop-up (two), size slider (two) and letter-spacing slider (one),
  // the Variants pop-up's two and the brush library button's action; the gradation page's
  // sixteen (the drawer's two, three radio groups' five, the preview's two and the strip's one,
  // the dial's two, two read-outs and two buttons); the pattern and nozzle drawers' four, and
  // their pages' twenty-two (three front-row and wrap-kind values and one wrap-kind set, the
  // swatch, five read-outs, three sliders with three or four each, two buttons); the layer
  // controls: the object list's two and its scroll bar's, the composite pop-up's two, the opacity
  // slider's three and the feather slider's two, the mode groups' two each, the two switches and
  // fourteen floater buttons; the colour-set page's sixteen mini buttons, seven read-outs, two
  // check boxes, lock, sort group (two) and five buttons; the brush drawer's fill and its front
  // row's three; the brush sliders' eighteen binds, ten live and seven changed procedures, the
  // format family for the forty slider numbers but the five other pages format first, the three
  // brush radio groups' two each, two check boxes, eleven narrow sliders with two each, the build
  // button, the angle read-out and the two method pop-ups' two each; the portfolio drawer's four (fill,
  // choose, drag and drop), its front row's value and its library button; the paper drawer's two
  // (fill, choose) and its page's nine (front-row value, swatch, three read-outs, the scale
  // slider's bind and changed procedures, the inversion box and the library button); the frisket
  // palette's page group's two; the brush preview's two, the angle dial's two and the brush
  // behaviour tabs' (radio group 32) two; the lighting page's thirty (seven sliders' bind, live
  // and changed procedures, two check boxes, the preview's three, four buttons) and the 3D view
  // panel's thirty (seven slider binds, seven changed and three live procedures, a check box,
  // seven read-outs, three buttons, the channel list's two).
  EXPECT_EQ(filled.size(), 26u + 10u + 17u + 6u + 14u + 6u + 6u + 5u + 14u + 8u + 8u + 48u + 12u + 2u + 4u + 5u + 3u +
                               16u + 4u + 22u + 30u + 33u + 4u + 35u + 36u + 6u + 2u + 22u + 2u + 4u + 6u + 11u + 2u + 6u +
                               30u + 30u);
  for (int16_t kind : {1, 3, 4, 5, 7, 10, 11, 13, 14, 15, 16, 18, 19, 20, 21, 25})
    EXPECT_EQ(palette_tables.kind_track_procs[kind], nullptr) << kind;
  EXPECT_EQ(palette_tables.text_format_procs[50], format_rotation_readout);
  EXPECT_EQ(palette_tables.popup_bind_procs[6], bind_zoom_popup);
  EXPECT_EQ(palette_tables.kind_draw_procs[0], nullptr);
  EXPECT_TRUE(ring_is_empty(&palette_ring));
}

TEST_F(PaletteBuild, TheFirstRefreshDisablesTheButtonsAndFormatsTheReadOuts) {
  palette_record* p = fixture_palette(2, "Brushes", 200, 100);
  fixture_object(p->objects, kind_text, 1, {0, 0, 12, 100}, 74);
  fixture_object(p->objects, kind_text, 2, {20, 0, 32, 100}, 32);
  write_palettes({p});
  ASSERT_TRUE(build());
  palette_tables.text_format_procs[74] = [](unsigned char* text) { std::memcpy(text, "\003Cup", 4); };
  palette_tables.text_format_procs[32] = [](unsigned char* text) { std::memcpy(text, "\003Jug", 4); };
  palette_object* button = fixture_record<palette_object>();
  button->kind = kind_push_button;
  button->push_button.normal_look = 1;
  palette_tables.push_button_objects[61] = button;
  refresh_palette_controls();
  EXPECT_EQ(button->push_button.disabled, 1);
  EXPECT_EQ(button->push_button.normal_look, 0);
  EXPECT_EQ(palette_tables.text_objects[74]->name[0], 3);  // 74 to 80 are refreshed
  EXPECT_EQ(palette_tables.text_objects[32]->name[0], 0);  // 32 is not
  DisposePtr(reinterpret_cast<Ptr>(button));
}

// A control whose owner has entered no procedure is dimmed and a read-out nobody formats shows
// nothing; a control with its procedure, and a page group that shows its pages by itself, stay.
TEST_F(PaletteBuild, TheFirstRefreshDimsTheControlsThatWaitForTheirOwners) {
  constexpr int16_t waiting = 40, owned = 41, page_group = 42;
  palette_record* p = fixture_palette(2, "Brushes", 200, 100);
  palette_object* readout = fixture_object(p->objects, kind_text, 1, {0, 0, 12, 100}, 30);
  std::memcpy(readout->name, "\001W", 3);
  fixture_object(p->objects, kind_popup, 2, {20, 0, 38, 100}, 16);
  fixture_object(p->objects, kind_check_box, 3, {40, 0, 54, 100}, 20);
  fixture_object(p->objects, kind_check_box, 4, {40, 110, 54, 190}, 21);
  fixture_group(p->radio_groups, 5, 2, waiting);
  fixture_group(p->radio_groups, 7, 1, page_group, radio_group_follows_zoom);
  for (int16_t id : {5, 6, 7}) {
    const int16_t left = int16_t(24 * (id - 5));
    palette_object* icon = fixture_object(p->objects, kind_radio_button_icon, id, {60, left, 80, int16_t(left + 20)});
    icon->radio_button_icon.value = int16_t(id == 6);
    icon->radio_button_icon.selected = id != 6;  // each group's first button is its choice
  }
  write_palettes({p});
  ASSERT_TRUE(build());
  palette_tables.check_box_changed_procs[21] = [](int16_t, uint8_t) {};
  palette_object buttons[2]{};
  for (int16_t n : {waiting, owned}) {
    palette_object& button = buttons[n - waiting];
    button.kind = kind_push_button;
    button.push_button.normal_look = 1;
    button.push_button.control = n;
    palette_tables.push_button_objects[n] = &button;
  }
  palette_tables.push_button_action_procs[owned] = [] {};
  refresh_palette_controls();
  EXPECT_EQ(palette_tables.text_objects[30]->name[0], 0);
  EXPECT_EQ(palette_tables.popup_objects[16]->popup.popup.enabled, 0);
  EXPECT_EQ(palette_tables.check_box_objects[20]->check_box.dimmed, 1);
  EXPECT_EQ(palette_tables.check_box_objects[21]->check_box.dimmed, 0);
  EXPECT_EQ(buttons[0].push_button.disabled, 1);
  EXPECT_EQ(buttons[1].push_button.disabled, 0);
  const auto icon_look = [](int16_t id) {
    const palette_object* icon = find_record<palette_object>(
        palette_tables.palette_by_number[2]->objects, [id](const palette_object* o) { return o->id == id; });
    return icon != nullptr ? icon->radio_button_icon.look : -1;
  };
  for (int16_t id : {5, 6}) EXPECT_EQ(icon_look(id), 1) << id;
  EXPECT_EQ(icon_look(7), 0);
  palette_tables.push_button_objects[waiting] = palette_tables.push_button_objects[owned] = nullptr;
}

TEST_F(PaletteBuild, ALongReadOutIsCutToItsBuffer) {
  palette_record* p = fixture_palette(2, "Brushes", 200, 100);
  fixture_object(p->objects, kind_text, 1, {0, 0, 12, 1000}, 9);
  write_palettes({p});
  ASSERT_TRUE(build());
  palette_tables.text_format_procs[9] = [](unsigned char* text) {
    text[0] = 200;
    std::memset(text + 1, 'x', 200);
  };
  sync_text_readout(9, false);
  EXPECT_EQ(palette_tables.text_objects[9]->name[0], 63);
}

// With the palettes installed: a palette slider's value text lies on the palette background,
// and the zoom pop-ups follow the document.
class PalettesInstalled : public PaletteBuild {
 protected:
  void SetUp() override {
    PaletteBuild::SetUp();
    saved_background_ = palette_background;
    saved_document_hooks_ = document_hooks;
    saved_menu_neighbours_ = menu_neighbours;
    saved_floater_hooks_ = floater_hooks;
    saved_frisket_hooks_ = frisket_hooks;
    saved_render_hooks_ = render_hooks;
    saved_interface_hooks_ = interface_dialog_hooks;
    install_palettes();
  }
  void TearDown() override {
    slider_neighbours = {};
    set_colour_redraw_ops(nullptr);
    document_hooks = saved_document_hooks_;
    menu_neighbours = saved_menu_neighbours_;
    floater_hooks = saved_floater_hooks_;
    frisket_hooks = saved_frisket_hooks_;
    render_hooks = saved_render_hooks_;
    interface_dialog_hooks = saved_interface_hooks_;
    palette_background = saved_background_;
    PaletteBuild::TearDown();
  }
  static uint32_t screen_at(int v, int h) {
    return the_screen().pixels[v * (the_screen().row_bytes / 4) + h] & 0xFFFFFF;
  }
  background_picture saved_background_{};
  document_window_neighbours saved_document_hooks_{};
  menu_neighbours_table saved_menu_neighbours_{};
  floater_neighbours saved_floater_hooks_{};
  frisket_neighbours saved_frisket_hooks_{};
  render_hooks_table saved_render_hooks_{};
  interface_dialog_hooks_table saved_interface_hooks_{};
};

TEST_F(PalettesInstalled, APaletteSliderShowsThePaletteBackgroundUnderItsValue) {
  palette_record* p = fixture_palette(2, "Brushes", 200, 100);
  fixture_object(p->objects, kind_slider, 1, {20, 40, 32, 120}, 7);
  write_palettes({p});
  layout({{2, 0, 0, 1, 0, place_a}});
  palette_tables.slider_format_procs[7] = [](Fixed, unsigned char* text) { std::memcpy(text, "1", 2); };
  ASSERT_TRUE(build());
  palette_background = {pic8(2, 2, 0x80), 1, 0, 0};
  const Rect whole = {0, 0, 100, 200};
  repaint_palette_rect(palette(2), &whole);
  auto* slider = static_cast<dialog_slider*>(palette_tables.slider_objects[7]->slider.dialog_slider);
  SetPort(palette(2)->window);
  EraseRect(&whole);  // the window's own background, before the slider draws
  draw_slider(slider, nullptr, 0);
  // Left of the value text, above it: the palette background, not the window's.
  const int v = place_a.top + slider->whole.top - 2, h = place_a.left + slider->whole.right + 4;
  EXPECT_EQ(screen_at(v, h), 0x808080u);
}

TEST_F(PalettesInstalled, TheZoomPopUpsAreBoundAndFollowTheDocumentWindow) {
  palette_record* p = fixture_palette(5, "Controls", 200, 100);
  for (int16_t n : {4, 5, 6}) fixture_object(p->objects, kind_popup, n, {int16_t(10 * n), 10, int16_t(10 * n + 8), 90}, n);
  write_palettes({p});
  ASSERT_TRUE(build());
  EXPECT_EQ(unbound_popup_count, 0);
  for (int16_t n : {4, 5, 6}) EXPECT_EQ(palette_tables.popup_objects[n]->popup.popup.value, &zoom_popup_value);
  menu_neighbours.enable_zoom_popups(false);
  EXPECT_EQ(palette_tables.popup_objects[4]->popup.popup.enabled, 0);
  EXPECT_EQ(palette_tables.popup_objects[5]->popup.popup.enabled, 0);
  EXPECT_EQ(palette_tables.popup_objects[6]->popup.popup.enabled, 1);  // not a document's
  menu_neighbours.enable_zoom_popups(true);
  EXPECT_EQ(palette_tables.popup_objects[4]->popup.popup.enabled, 1);
  EXPECT_FALSE(render_hooks.palette_click_in_modal());
}

}  // namespace
