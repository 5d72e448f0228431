// A session of layers and masks as a person has it, on a 1024 x 768 screen with the palettes
// arranged and the Controls palette moved up beside them: a marquee floated and moved with the
// adjuster, rotated, scaled and distorted, made a reference floater whose handle stretches it,
// committed and trimmed; a second floater made a reference floater and kept so; the object list
// hides, renames, restacks and groups. A frisket drawn freehand becomes a shape, text is set in a
// font as glyph outlines, grouped and collapsed, and the mask commands invert and feather it. Each
// document is saved, closed, opened and saved again: the pixels and the files' fields come back.
#include <cmath>
#include <string>

#include "tests/e2e/art_materials_fixture.h"
#include "tests/e2e/session_scripts.h"

namespace {

using namespace e2e;

// The Controls palette dragged by its title from the screen's foot to the right, below Art
// Materials: its buttons come within the screen and it covers no part of the document.
const std::string controls_beside_palettes = "drag palette:5 100 -5 880 -255 steps 5\nidle\n";

// Buttons of the adjuster's page, and the Collapse button of a group's page (which has no
// method and feather rows above its buttons).
const std::string group_button = "click palette:5 30 234\nidle\n", trim_button = "click palette:5 30 260\nidle\n",
                  group_page_collapse_button = "click palette:5 134 193\nwait 60\nidle\n";

class LayersSession : public ProgramFolderTest {
 protected:
  std::string save(const char* name) const { return "save-pixels front " + path(name) + "\n"; }
  std::string shot(const char* name) const { return "shot " + path(name) + "\n"; }
  std::string pixels(const char* name) const { return read_file(home_ / name); }
  screen_shot screen(const char* name) const { return read_shot(path(name), 1024, 768); }
  bool dark_at(const char* name, int x, int y) const { return read_saved_image(home_ / name).dark(x, y); }
  // The document's view (from 4, 43 on the screen) and the Controls palette's list as moved.
  static std::string view_of(const screen_shot& s) { return s.area(4, 43, 644, 523); }
  static std::string list_of(const screen_shot& s) { return s.area(790, 485, 990, 545); }
};

// Where two saves of one document, the second after it was opened again, may differ: the
// maximum feather of each floater (the second word of its parameters after their chunk's 16-byte
// head), which the reader works out afresh from the floater's friskets, and the two low state
// bits of a floater's friskets, which come back active. Everything else must be equal.
void expect_same_fields(const std::string& first, const std::string& again) {
  ASSERT_EQ(first.size(), again.size());
  ASSERT_GT(first.size(), 1000u);
  std::string mask(first.size(), '\0');  // 1: the maximum feather; 2: within a frisket chunk
  for (size_t at = first.find("IPAR"); at != std::string::npos; at = first.find("IPAR", at + 4))
    for (size_t i = at + 20; i < at + 24 && i < mask.size(); ++i) mask[i] = 1;
  for (size_t at = first.find("QJKT"); at != std::string::npos;) {
    const size_t end = std::min(first.find("IPAR", at), first.size());
    for (size_t i = at; i < end; ++i)
      if (mask[i] == 0) mask[i] = 2;
    at = first.find("QJKT", end);
  }
  int differing = 0;
  for (size_t i = 0; i < first.size(); ++i) {
    const int a = uint8_t(first[i]), b = uint8_t(again[i]);
    if (a == b || mask[i] == 1 || (mask[i] == 2 && ((a ^ b) & ~3) == 0)) continue;
    if (++differing <= 5) ADD_FAILURE() << "byte " << i << " was " << a << ", saved again " << b;
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(LayersSession, FloatAdjustReferenceTrimAndTheObjectListSavedAndOpened) {
  const std::string file = path("layers.rif"), again = path("again.rif");
  const std::string script =
      arranged_palettes + new_default_image + controls_beside_palettes +
      "key b\ndrag front 380 200 600 240 steps 30\nidle\ndrag front 100 60 100 330 steps 20\nidle\n" + save("painted.ppm") +
      // The marquee round the slanted stroke; the adjuster floats it and moves it down and left.
      "key r\ndrag front 360 160 620 280 steps 10\nwait 10\nidle\nkey f\ndrag front 480 220 440 260 steps 10\nidle\n" +
      save("moved.ppm") + shot("moved_screen.ppm") +
      "menu \"Effects\" \"Transform\" \"Rotate...\"\nidle\ntype \"30\"\nkey return\nidle\n" + save("rotated.ppm") +
      // Scale... with Constrain off: 80% across, 120% down.
      "menu \"Effects\" \"Transform\" \"Scale...\"\nidle\nclick 394 406\nidle\ntype \"80\"\nkey tab\ntype \"120\"\nkey return\nidle\n" +
      save("scaled.ppm") +
      // Distort: the top left corner pulled out.
      "menu \"Effects\" \"Transform\" \"Distort\"\nidle\ndrag front 335 120 300 90 steps 10\nidle\nkey return\nidle\n" +
      save("distorted.ppm") +
      // A reference floater; the adjuster drags its right handle out; committed.
      "menu \"Effects\" \"Transform\" \"Make Reference Floater\"\nidle\n" + shot("reference_screen.ppm") +
      "key f\nidle\ndrag front 565 246 620 246 steps 10\nidle\n" + shot("stretched_screen.ppm") +
      "menu \"Effects\" \"Transform\" \"Commit Reference Floater\"\nidle\n" + save("committed.ppm") +
      "expect-window \"Controls:Adjuster\"\n" + shot("untrimmed_screen.ppm") + trim_button + shot("trimmed_screen.ppm") +
      save("trimmed.ppm") +
      // The upright stroke floated as well: the list has two rows, the newest on top.
      "key r\ndrag front 40 20 200 340 steps 10\nwait 10\nidle\nkey cmd+f\nidle\nkey f\nidle\n" + save("two.ppm") +
      "click palette:5 " + object_row(0, object_eye) + "\nidle\n" + save("hidden.ppm") +
      "click palette:5 " + object_row(0, object_eye) + "\nidle\n" + save("shown.ppm") + shot("two_screen.ppm") +
      // The upright band stays a reference floater, saved as one.
      "menu \"Effects\" \"Transform\" \"Make Reference Floater\"\nidle\n" + shot("second_reference_screen.ppm") +
      rename_object_row(0, "Left band") + shot("renamed_screen.ppm") +
      "drag palette:5 " + object_row(1, object_name) + " " + object_row(0, object_name) + " steps 6\nidle\n" +
      shot("restacked_screen.ppm") +
      "click palette:5 " + object_row(0, object_name) + "\nidle\nclick palette:5 shift " + object_row(1, object_name) + "\nidle\n" +
      group_button + shot("grouped_screen.ppm") + rename_object_row(0, "Both bands") + "expect-window \"Controls:Group\"\n" + save("grouped.ppm") +
      save_as(file) + close_and_open(file) + save("reopened.ppm") + shot("reopened_screen.ppm") + save_as(again) +
      "quit\nidle\nkey return\nidle\n";
  ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();

  // Floated and moved 40 pixels left and down: the stroke's middle is now there, and where it
  // was the paper shows.
  EXPECT_TRUE(dark_at("painted.ppm", 490, 220));
  EXPECT_FALSE(dark_at("moved.ppm", 490, 220));
  EXPECT_TRUE(dark_at("moved.ppm", 450, 260));
  // Every transform changed the floater; the upright stroke stayed where it was.
  const char* steps[] = {"moved.ppm", "rotated.ppm", "scaled.ppm", "distorted.ppm", "committed.ppm"};
  for (size_t i = 1; i < std::size(steps); ++i) EXPECT_NE(pixels(steps[i]), pixels(steps[i - 1])) << steps[i];
  for (const char* step : steps) EXPECT_TRUE(dark_at(step, 100, 200)) << step;
  // The handle's drag stretched the reference floater on the screen; Trim changed its frame and
  // none of its pixels.
  EXPECT_NE(view_of(screen("stretched_screen.ppm")), view_of(screen("reference_screen.ppm")));
  EXPECT_NE(view_of(screen("trimmed_screen.ppm")), view_of(screen("untrimmed_screen.ppm")));
  EXPECT_EQ(pixels("trimmed.ppm"), pixels("committed.ppm"));
  // The eye hid the upright band and showed it again.
  EXPECT_FALSE(dark_at("hidden.ppm", 100, 200));
  EXPECT_EQ(pixels("shown.ppm"), pixels("two.ppm"));
  EXPECT_NE(view_of(screen("second_reference_screen.ppm")), view_of(screen("two_screen.ppm")));  // its handles
  // The list's rows changed with the rename, the restacking and the group.
  const screen_shot two = screen("two_screen.ppm"), renamed = screen("renamed_screen.ppm"),
                    restacked = screen("restacked_screen.ppm"), grouped = screen("grouped_screen.ppm");
  EXPECT_NE(list_of(renamed), list_of(two));
  EXPECT_NE(list_of(restacked), list_of(renamed));
  EXPECT_NE(list_of(grouped), list_of(restacked));
  EXPECT_EQ(pixels("grouped.ppm"), pixels("two.ppm"));
  // Opened again: the same pixels and, saved again, the same fields.
  EXPECT_EQ(pixels("reopened.ppm"), pixels("grouped.ppm"));
  expect_same_fields(read_file(file), read_file(again));
}

// A loop dragged with the frisket tool round (200, 160), radius 90, from its rightmost point.
std::string frisket_loop() {
  std::string loop = "key l\ndown front 290 160\n";
  for (int i = 1; i <= 36; ++i) {
    const double turn = 2 * M_PI * i / 36;
    loop += "move front " + std::to_string(int(200 + 90 * std::cos(turn))) + " " + std::to_string(int(160 + 90 * std::sin(turn))) + "\n";
  }
  return loop + "up front 290 160\nwait 30\nidle\n";
}

TEST_F(LayersSession, FrisketShapeTextCollapseAndMasksSavedAndOpened) {
  const std::string file = path("masks.rif"), again = path("again.rif");
  const std::string script =
      arranged_palettes + new_default_image + controls_beside_palettes +
      "key b\ndrag front 60 300 600 300 steps 30\nidle\n" + save("stroke.ppm") + shot("stroke_screen.ppm") +
      frisket_loop() + save("frisket.ppm") + shot("frisket_screen.ppm") +
      // Friskets > Convert to Shapes, from the frisket tool's page.
      "down palette:5 30 10\nmove palette:5 30 30\nmove palette:5 30 59\nup palette:5 30 59\nwait 30\nidle\n" +
      save("shape.ppm") +
      // The text tool's font pop-up, its last item the font list, where Chicago is chosen; "Ob"
      // set at a click.
      "key t\nidle\nexpect-window \"Controls:Text\"\ndown palette:5 60 33\nmove palette:5 60 131\nup palette:5 60 131\n"
      "expect-window \"Fonts\"\nclick \"Fonts\" 60 170\nkey return\nidle\nclick front 400 120\nidle\ntype \"Ob\"\nidle\n" +
      save("text.ppm") +
      // The adjuster from the tool palette; Select All, the shape taken out with Shift, the two
      // glyphs grouped; the group's row shows its page, whose Collapse makes one floater, named.
      "click palette:1 18 102\nidle\nexpect-window \"Controls:Adjuster\"\nmenu 187 10\nidle\n"
      "click palette:5 shift " + object_row(2, object_name) + "\nidle\n" + shot("glyphs_screen.ppm") + group_button +
      shot("grouped_screen.ppm") + "click palette:5 " + object_row(0, object_name) + "\nidle\nexpect-window \"Controls:Group\"\n" +
      group_page_collapse_button + shot("collapsed_screen.ppm") + save("collapsed.ppm") + rename_object_row(0, "Ob") +
      "menu \"Edit\" \"Mask\" \"Invert Mask\"\nwait 100\nidle\n" + save("inverted.ppm") +
      "menu \"Edit\" \"Mask\" \"Feather Mask...\"\nidle\ntype \"3\"\nkey return\nwait 100\nidle\n" + save("feathered.ppm") +
      shot("feathered_screen.ppm") + save_as(file) + close_and_open(file) + save("reopened.ppm") +
      // The shape opened as a floater is a shape again after Undo, as it was saved.
      "menu \"Edit\" \"Undo Shapes to Floaters\"\nidle\n" + shot("reopened_screen.ppm") + save_as(again) +
      "quit\nidle\nkey return\nidle\n";
  ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();

  // The frisket shows its outline and leaves the pixels; its shape fills the loop in black.
  EXPECT_EQ(pixels("frisket.ppm"), pixels("stroke.ppm"));
  EXPECT_NE(view_of(screen("frisket_screen.ppm")), view_of(screen("stroke_screen.ppm")));
  EXPECT_FALSE(dark_at("frisket.ppm", 200, 160));
  EXPECT_TRUE(dark_at("shape.ppm", 200, 160));
  EXPECT_TRUE(dark_at("shape.ppm", 200, 240));
  EXPECT_FALSE(dark_at("shape.ppm", 200, 260));
  // The glyphs' outlines filled in black beside the click, where the paper was white.
  const auto dark_in_text_area = [&](const char* name) {
    const saved_image image = read_saved_image(home_ / name);
    int count = 0;
    for (int y = 50; y < 80; ++y)
      for (int x = 395; x < 445; ++x) count += image.dark(x, y);
    return count;
  };
  EXPECT_EQ(dark_in_text_area("shape.ppm"), 0);
  EXPECT_GT(dark_in_text_area("text.ppm"), 40);
  // Grouping and collapsing change the list, not the pixels.
  EXPECT_NE(list_of(screen("grouped_screen.ppm")), list_of(screen("glyphs_screen.ppm")));
  EXPECT_NE(list_of(screen("collapsed_screen.ppm")), list_of(screen("grouped_screen.ppm")));
  EXPECT_EQ(pixels("collapsed.ppm"), pixels("text.ppm"));
  // Inverted, the collapsed floater covers its box round the letters; feathered, it changes again.
  EXPECT_FALSE(dark_at("collapsed.ppm", 385, 45));
  EXPECT_TRUE(dark_at("inverted.ppm", 385, 45));
  EXPECT_NE(pixels("feathered.ppm"), pixels("inverted.ppm"));
  // Opened again: the same pixels and, saved again, the same fields.
  EXPECT_EQ(pixels("reopened.ppm"), pixels("feathered.ppm"));
  expect_same_fields(read_file(file), read_file(again));
}

}  // namespace
