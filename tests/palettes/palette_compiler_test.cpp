// The palette compiler end to end in memory: a Main page and a state page with radio icons in an
// "rb" group, a slider with its body, texts, a push button from captured pieces, a two-state
// set and a drawer, compiled, packed into the scratch file and built again by the palette build.
#include "palettes/palette_repaint.h"
#include "tests/palettes/palette_compiler_fixture.h"
#include "toolbox/host/screen_ppm.h"
#include "toolbox/screen.h"

namespace {

constexpr uint32_t compiler_red = 0x00FF0000, compiler_green = 0x0000FF00, compiler_blue = 0x000000FF,
                   compiler_grey = 0x00808080;

class PaletteCompiler : public PaletteCompile {
 protected:
  // Palette 3, "Tools": its own page and the page "Brushes" (state 1).
  void make_tools() {
    image_record* main = document("Tools.Main", 240, 120, "PALETTE 3 CLOSED_SIZE 30");
    capture_pieces(main);
    cruiser* icons = group(main, "icons", "rb rcp 5");
    item(icons, "icon a", {4, 4, 28, 28}, compiler_red, "O 10 R UR");
    item(icons, "icon b", {4, 32, 28, 56}, compiler_green, "O 11 R UR");
    item(icons, "selected", {2, 30, 30, 58}, 0, "SEL 11 R");
    item(icons, "icon c", {4, 60, 28, 84}, compiler_blue, "O 12 R UR");
    item(main, "Size", {40, 4, 56, 120}, compiler_grey, "O 20 R SL SI 1 100 0.5 -1");
    item(main, "size body", {44, 40, 52, 120}, compiler_grey, "SB 20 R");
    item(main, "Readout", {60, 4, 72, 60}, 0, "O 21 NR TM TI 80");
    item(main, "Apply", {80, 4, 100, 60}, 0, "O 22 R SPB PBI 3 PBT");
    cruiser* set = group(main, "toggle", "bg");
    item(set, "toggle off", {80, 70, 100, 90}, compiler_red, "O 30 R UR BI 4");
    item(set, "toggle on", {80, 70, 100, 90}, compiler_green, "O 30 R UR ON");
    cruiser* drawer = group(main, "drawer", "dr 2 STATE 0 FRONT 3 MAXROWS 2 PITCH 36 TITLED 7");
    item(drawer, "outline", {100, 100, 118, 236}, compiler_grey, "O 1 NR DO");
    image_record* page = document("Tools.Brushes", 200, 80, "PALETTE 3 STATE 1 CLOSED_SIZE 20");
    item(page, "Title", {4, 4, 16, 100}, 0, "O 1 NR TX TI 2");
    item(page, "Shadow", {20, 4, 40, 40}, 0x40000000, "O 2 NR S");
    compile_ok(main);
    compile_ok(page);
  }
  void compile_ok(image_record* d) {
    diagnostics.clear();
    EXPECT_TRUE(compile_palette_file(d));
    EXPECT_TRUE(diagnostics.empty()) << diagnostics.front();
  }
};

TEST_F(PaletteCompiler, CompiledRecordsAndBindings) {
  make_tools();
  palette_record* tools = table_entry(palette_tables.palette_by_number, 3);
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(tools->width, 240);
  EXPECT_EQ(tools->open_height, 120);
  EXPECT_EQ(tools->closed_height, 30);
  EXPECT_TRUE(tools->build_mark);
  // The radio group: numbered 10 to 12, the middle one chosen, closed with its frame margin.
  radio_group_record* group = table_entry(palette_tables.radio_group_by_number, 5);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->first_button, 10);
  EXPECT_EQ(group->button_count, 3);
  EXPECT_EQ(group->value, 1);
  EXPECT_EQ(group->flags & 0xFF, 2);
  palette_object* b = object(tools->objects, 11);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->kind, kind_radio_button_icon);
  EXPECT_EQ(b->radio_button_icon.value, 1);
  EXPECT_TRUE(b->radio_button_icon.selected);
  EXPECT_EQ(group->chosen, b);
  EXPECT_LE(b->draw_rect.left, 30);
  EXPECT_GE(b->draw_rect.right, 58);
  EXPECT_EQ(pic_pixels(b->radio_button_icon.picture.pic)[0] & 0xFFFFFF, compiler_green);
  // The slider: its range in 16.16, its body's Rect, no owner binds number -1.
  palette_object* slider = object(tools->objects, 20);
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->slider.minimum, 0x10000);
  EXPECT_EQ(slider->slider.maximum, 100 * 0x10000);
  EXPECT_EQ(slider->slider.step, 0x8000);
  EXPECT_EQ(slider->hit_rect, (Rect{44, 40, 52, 120}));
  EXPECT_NE(slider->slider.dialog_slider, nullptr);
  EXPECT_EQ(unbound_slider_count, 1);
  EXPECT_EQ(table_entry(palette_tables.text_objects, 80), object(tools->objects, 21));
  EXPECT_EQ(object(tools->objects, 21)->text.small_font, 1);
  // The push button: assembled from the pieces, tinted, its shadow Rect beside it.
  palette_object* button = object(tools->objects, 22);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(table_entry(palette_tables.push_button_objects, 3), button);
  EXPECT_TRUE(button->push_button.tinted);
  EXPECT_EQ(button->third_rect, (Rect{78, 2, 106, 66}));
  // The two-state set: one button with both pictures, bound to 4.
  palette_object* toggle = object(tools->objects, 30);
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(table_entry(palette_tables.two_state_objects, 4), toggle);
  EXPECT_EQ(pic_pixels(toggle->two_state_button.off.pic)[0] & 0xFFFFFF, compiler_red);
  EXPECT_EQ(pic_pixels(toggle->two_state_button.on.pic)[0] & 0xFFFFFF, compiler_green);
  // The drawer of the palette's own page, with its outline.
  drawer_record* drawer = table_entry(palette_tables.drawer_by_number, 2);
  ASSERT_EQ(drawer, tools->drawer);
  EXPECT_EQ(drawer->height, 2 * 36 + 40);
  EXPECT_EQ(drawer->title_id, 7);
  EXPECT_EQ(drawer->bits, drawer_titled);
  EXPECT_EQ(drawer->outline_rects[0], (Rect{102, 102, 116, 234}));
  // The page, with its own objects, and the compiler's place at the end.
  state_record* brushes = find_palette_state(tools, 1);
  ASSERT_NE(brushes, nullptr);
  EXPECT_EQ(brushes->closed_height, 20);
  EXPECT_EQ(table_entry(palette_tables.text_objects, 2), object(brushes->objects, 1));
  EXPECT_EQ(object(brushes->objects, 2)->shaped_shadow.shadow.pic != nullptr, true);
  EXPECT_EQ(tools->current, brushes);
  // The pieces were captured: their widths and height.
  EXPECT_EQ(button_pieces.button_height, 20);
  EXPECT_EQ(button_pieces.left_width, 6);
  EXPECT_EQ(button_pieces.shadow_right_width, 6);
}

// Objects are linked at the front: the ring holds them in layer order, a group's children
// before the objects under them.
TEST_F(PaletteCompiler, TheLogListsTheRecordsInLayerOrder) {
  make_tools();
  EXPECT_EQ(log_text(),
            "@ palette 3 \"Tools\"\n"
            "  @ drawer 2\n"
            "  @ radio button group 5\n"
            "  @ #1 drawer outline    \"outline\"\n"
            "  @ #30 two state button  \"toggle off\"\n"
            "  @ #22 push button       \"Apply\"\n"
            "  @ #21 text              \"Readout\"\n"
            "  @ #20 slider            \"Size\"\n"
            "  @ #12 radio button icon \"icon c\"\n"
            "  @ #11 radio button icon \"icon b\"\n"
            "  @ #10 radio button icon \"icon a\"\n"
            "  @ state 1 \"Brushes\"\n"
            "  @ #2 shaped shadow     \"Shadow\"\n"
            "  @ #1 text              \"Title\"\n");
}

// Packed and built again by the palette build: the same records, bindings and pictures.
TEST_F(PaletteCompiler, PackedPalettesBuildTheSameRecords) {
  make_tools();
  const std::string compiled = log_text();
  ASSERT_TRUE(pack_and_build()) << (diagnostics.empty() ? "" : diagnostics.front());
  EXPECT_EQ(log_text(), compiled);
  palette_record* tools = palette(3);
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(tools->closed_height, 30);
  radio_group_record* group = table_entry(palette_tables.radio_group_by_number, 5);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->first_button, 10);
  EXPECT_EQ(group->button_count, 3);
  palette_object* a = object(tools->objects, 10);
  ASSERT_NE(a, nullptr);
  // In packing order: the toggle's two pictures, then the icons from the last made.
  EXPECT_EQ(a->radio_button_icon.picture.id, 304);
  EXPECT_EQ(first_pixel(a->radio_button_icon.picture.pic) & 0xFFFFFF, compiler_red);
  palette_object* toggle = object(tools->objects, 30);
  EXPECT_EQ(table_entry(palette_tables.two_state_objects, 4), toggle);
  EXPECT_EQ(toggle->two_state_button.off.id, 300);
  EXPECT_EQ(toggle->two_state_button.on.id, 301);
  EXPECT_EQ(first_pixel(toggle->two_state_button.on.pic) & 0xFFFFFF, compiler_green);
  EXPECT_EQ(table_entry(palette_tables.push_button_objects, 3), object(tools->objects, 22));
  EXPECT_NE(object(tools->objects, 22)->push_button.face.pic, nullptr);
  palette_object* slider = object(tools->objects, 20);
  EXPECT_EQ(slider->slider.maximum, 100 * 0x10000);
  EXPECT_EQ(slider->hit_rect, (Rect{44, 40, 52, 120}));
  EXPECT_EQ(table_entry(palette_tables.drawer_by_number, 2), tools->drawer);
  state_record* brushes = find_palette_state(tools, 1);
  ASSERT_NE(brushes, nullptr);
  EXPECT_EQ(object(brushes->objects, 2)->shaped_shadow.shadow.id, 1300);
  EXPECT_EQ(table_entry(palette_tables.text_objects, 2), object(brushes->objects, 1));
  // The pieces went into the file with the palettes.
  UseResFile(scratch_file());
  EXPECT_NE(Get1Resource(button_piece_type, button_piece_table[0].id), nullptr);
}

// Built from the packed resources and drawn: the icons, the chosen icon's frame, the toggle's
// off picture and the tinted push button show where their items were.
TEST_F(PaletteCompiler, TheBuiltPaletteDraws) {
  make_tools();
  layout({{3, 0, 0, 1, 0, {40, 40, 0, 0}}});
  ASSERT_TRUE(pack_and_build());
  palette_record* tools = palette(3);
  ASSERT_NE(tools, nullptr);
  ShowHide(tools->window, true);
  const Rect whole = tools->window->portRect;
  repaint_palette_rect(tools, &whole);
  const Rect content = (**reinterpret_cast<WindowPeek>(tools->window)->contRgn).rgnBBox;
  auto pixel = [&](int v, int h) {
    return the_screen().pixels[(content.top + v) * (the_screen().row_bytes / 4) + content.left + h] & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(16, 16), compiler_red);
  EXPECT_EQ(pixel(16, 44), compiler_green);
  EXPECT_EQ(pixel(16, 72), compiler_blue);
  EXPECT_NE(pixel(3, 44), pixel(3, 16));  // the chosen icon's frame
  EXPECT_EQ(pixel(90, 80), compiler_red);
  const uint32_t face = pixel(84, 10);
  EXPECT_GT(face >> 16, (face >> 8) & 0xFF);
  write_screen_ppm((std::string(TARNWICK_BINARY_DIR) + "/compiled_palette.ppm").c_str());
}

// Compiling a Main document again replaces the objects of the palette's own page and keeps its
// pages.
TEST_F(PaletteCompiler, AMainPageCompiledAgainKeepsThePages) {
  make_tools();
  image_record* again = document("Tools.Main", 180, 90, "PALETTE 3");
  item(again, "only", {0, 0, 10, 40}, 0, "O 5 NR TX TI 9");
  diagnostics.clear();
  ASSERT_TRUE(compile_palette_file(again));
  palette_record* tools = table_entry(palette_tables.palette_by_number, 3);
  EXPECT_EQ(tools->objects.count, 1);
  EXPECT_EQ(tools->width, 180);
  EXPECT_EQ(tools->closed_height, 30);
  EXPECT_EQ(table_entry(palette_tables.text_objects, 80), nullptr);
  EXPECT_EQ(table_entry(palette_tables.radio_group_by_number, 5), nullptr);
  EXPECT_EQ(tools->states.count, 1);
}

// An "RB" typed in capitals opens the group but does not close it: the icons after the group
// still join it.
TEST_F(PaletteCompiler, OnlyALowerCaseGroupNoteClosesItsGroup) {
  image_record* d = document("Open.Main", 120, 60, "PALETTE 1");
  cruiser* g = group(d, "icons", "RB RCP 6");
  item(g, "a", {0, 0, 20, 20}, compiler_red, "O 3 R UR");
  item(d, "b", {0, 24, 20, 44}, compiler_green, "O 4 R UR");
  EXPECT_TRUE(compile_alone(d).empty());
  radio_group_record* group = table_entry(palette_tables.radio_group_by_number, 6);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->button_count, 2);
  EXPECT_EQ(compiler.group, group);
}

// A drawer defined in a page's document is that page's drawer, entered by its number; a second
// "DR" replaces the first. A radio group with "TEAR_OFF" follows the zoom, and the drawer
// records the group opened in it.
TEST_F(PaletteCompiler, DrawersBelongToTheirPage) {
  image_record* main = document("Box.Main", 120, 60, "PALETTE 2");
  item(main, "text", {0, 0, 10, 40}, 0, "O 1 NR TX");
  image_record* page = document("Box.Inks", 120, 60, "PALETTE 2 STATE 3");
  item(page, "first", {0, 0, 4, 4}, 0, "DR 4 STATE 3 FRONT 2 MAXROWS 1 PITCH 30 LIBRARY 9 TEAROFF");
  cruiser* second = group(page, "second", "dr 5 STATE 3 FRONT 4 MAXROWS 3 PITCH 36");
  cruiser* front = group(second, "front", "rb rcp 7 TEAR_OFF");
  item(front, "ink", {10, 10, 30, 30}, compiler_red, "O 3 R UR");
  EXPECT_TRUE(compile_alone(main).empty());
  EXPECT_TRUE(compile_alone(page).empty());
  palette_record* box = table_entry(palette_tables.palette_by_number, 2);
  state_record* inks = find_palette_state(box, 3);
  ASSERT_NE(inks, nullptr);
  EXPECT_EQ(box->drawer, nullptr);
  EXPECT_EQ(table_entry(palette_tables.drawer_by_number, 4), nullptr);
  drawer_record* drawer = table_entry(palette_tables.drawer_by_number, 5);
  ASSERT_EQ(inks->drawer, drawer);
  EXPECT_EQ(inks->drawer_flag, 1);
  EXPECT_EQ(drawer->height, 3 * 36 + 40);
  radio_group_record* group = table_entry(palette_tables.radio_group_by_number, 7);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->flags, radio_group_follows_zoom | 1);
  EXPECT_EQ(drawer->front_group, group);
  EXPECT_EQ(compiler.drawer, nullptr);  // "dr" closed it
}

// Held dependences: an indicator and an outline given before their object join it when it is
// made; a newer one of the same word replaces the older.
TEST_F(PaletteCompiler, DependencesGivenBeforeTheirObject) {
  image_record* d = document("Held.Main", 120, 60, "PALETTE 4");
  item(d, "old indicator", {0, 0, 4, 4}, compiler_red, "IN 7 R");
  item(d, "indicator", {40, 40, 48, 48}, compiler_blue, "IN 7 R");
  item(d, "outline", {0, 0, 30, 30}, 0, "RO 7 NR");
  item(d, "masked", {2, 2, 26, 26}, compiler_green, "O 7 R M MI 2");
  EXPECT_TRUE(compile_alone(d).empty());
  palette_object* o = object(table_entry(palette_tables.palette_by_number, 4)->objects, 7);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(table_entry(palette_tables.masked_objects, 2), o);
  EXPECT_EQ(o->third_rect, (Rect{40, 40, 48, 48}));
  EXPECT_EQ(pic_pixels(o->masked_24_bit.second.pic)[0] & 0xFFFFFF, compiler_blue);
  EXPECT_EQ(o->second_rect, (Rect{0, 0, 30, 30}));
  EXPECT_EQ(o->flags & (object_second_picture_drawn | object_has_outline),
            object_second_picture_drawn | object_has_outline);
  EXPECT_EQ(o->draw_rect, (Rect{0, 0, 48, 48}));
  EXPECT_EQ(compiler.indicator.number, -1);
}

// A push button 2 pixels taller than the pieces is refused; one exactly as wide as the left and
// right pieces is made.
TEST_F(PaletteCompiler, PushButtonsMustFitThePieces) {
  image_record* d = document("Buttons.Main", 120, 60, "PALETTE 5");
  capture_pieces(d);
  item(d, "tall", {0, 0, 22, 30}, 0, "O 1 R SPB");
  item(d, "narrow", {0, 40, 20, 52}, 0, "O 2 R SPB");
  EXPECT_EQ(compile_alone(d), std::vector<std::string>{"standard button height mismatch"});
  palette_record* p = table_entry(palette_tables.palette_by_number, 5);
  EXPECT_EQ(object(p->objects, 1), nullptr);
  EXPECT_NE(object(p->objects, 2), nullptr);
}

// The list of a compile: "document:file" lines and bare names, relative to the list's folder or
// from the root.
TEST_F(PaletteCompiler, ListLinesNameDocumentsAndFiles) {
  const char text[] = "Tools.Main:art/tools main.rif\r\nTools.Brushes\n\n/abs/Open.Main:/abs/open.rif\n";
  ASSERT_EQ(reserve_text_buffer(int32_t(sizeof text - 1)), text_loaded);
  std::memcpy(text_buffer(), text, sizeof text - 1);
  const std::vector<listed_document> list = listed_documents("/lists");
  free_text_file();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].document_name, "Tools.Main");
  EXPECT_EQ(list[0].path, "/lists/art/tools main.rif");
  EXPECT_EQ(list[1].document_name, "Tools.Brushes");
  EXPECT_EQ(list[1].path, "/lists/Tools.Brushes");
  EXPECT_EQ(list[2].document_name, "/abs/Open.Main");
  EXPECT_EQ(list[2].path, "/abs/open.rif");
}

}  // namespace
