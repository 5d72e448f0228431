/*
 * Exercises copy_resource_item, delete_resource_item and rename_resource_item on brushes,
 * gradations, lighting sets and papers kept in resource files. Each test builds its files with
 * make_file from ResourceFolder, runs one or more operations, then reads back every resource of a
 * type with all_of. all_of keys results by data, so a resource can be found whatever id the
 * operation gave it. The fixture saves the shared preferences_file in SetUp and puts it back in
 * TearDown, because the gradation test points it at a file of its own.
 */
#include "materials/libraries/mover_resource_items.h"

#include <map>

#include "shell/messages.h"
#include "shell/program_state.h"
#include "tests/toolbox/resources_fixture.h"

namespace {

constexpr ResType mover_pict = four_cc("PICT"), mover_variant = four_cc("QJVG"), mover_dab = four_cc("PPIC"),
                  mover_packed = four_cc("PBDF"), mover_icon = four_cc("QJBI"), mover_grad = four_cc("QJRA"),
                  mover_grad_icon = four_cc("QJRI"), mover_light = four_cc("LITE"), mover_light_picture = four_cc("LITP");

// A resource as the test sees it: id, name and data.
struct mover_resource {
  short id;
  std::string name;
  std::string data;
  // The defaulted comparison lets one EXPECT_EQ check id, name and data together.
  bool operator==(const mover_resource&) const = default;
};

class MoverResourceTest : public ResourceFolder {
 protected:
  void SetUp() override {
    ResourceFolder::SetUp();
    // Saved here because a test may point preferences_file at one of its own files; without the
    // restore, later tests would keep that test's reference.
    saved_preferences_ = preferences_file;
  }
  void TearDown() override {
    // Restored before the base TearDown runs.
    preferences_file = saved_preferences_;
    ResourceFolder::TearDown();
  }
  // Every resource of the type in the file, by data.
  std::map<std::string, mover_resource> all_of(short file, ResType type) {
    // The Count1 and Get1 calls look only at the current file, so the file is switched to `file`
    // here and switched back at the end. The caller's current file is then unchanged.
    const short saved = CurResFile();
    UseResFile(file);
    std::map<std::string, mover_resource> found;
    // Resource indices run from 1 to the count, inclusive.
    for (short i = 1; i <= Count1Resources(type); ++i) {
      Handle h = Get1IndResource(type, i);
      short id;
      ResType t;
      Str255 name;
      // name is a Pascal string: byte 0 holds the length, so the std::string is built from bytes 1
      // through name[0].
      GetResInfo(h, &id, &t, name);
      // Keyed by data, so two resources with equal data would fall into one entry; every test
      // gives each resource distinct data.
      found[data_of(h)] = {id, std::string(name + 1, name + 1 + name[0]), data_of(h)};
    }
    UseResFile(saved);
    return found;
  }
  // String list 1 with the text at item 339, so that the gradation of that name is kept.
  static std::string protected_name_list(const std::string& text) {
    // Two-byte big-endian item count. For 339 this gives 339 >> 8 = 1 and 339 & 0xFF = 83.
    std::string list = {char(339 >> 8), char(339 & 0xFF)};
    // Items 1 to 338 are empty strings, one zero length byte each, which puts the text at item
    // 339.
    for (int i = 1; i < 339; ++i) list += '\0';
    // A single length byte, so the text must be at most 255 bytes.
    list += char(text.size());
    return list + text;
  }

  short saved_preferences_ = -1;
};

TEST_F(MoverResourceTest, ABrushBringsItsVariantsAndTheirDabsUnderNewIdsButNotItsIcon) {
  // Chalk's variants 1030 and 1031 each have a dab or packed resource with the same id. The
  // variant "Other" belongs to no copied brush.
  make_file("From.BRS", {{mover_pict, 200, "Chalk", 0, "picture"},
                         {mover_icon, 200, "Chalk", 0, "icon"},
                         {mover_variant, 1030, "Chalk", 0, "variant a"},
                         {mover_variant, 1031, "Chalk", 0, "variant b"},
                         {mover_dab, 1030, "Chalk", 0, "dab a"},
                         {mover_packed, 1031, "Chalk", 0, "packed b"},
                         {mover_variant, 1032, "Other", 0, "variant c"}});
  // The destination already uses variant id 1030, so the copied variants cannot keep their ids.
  make_file("To.BRS", {{mover_variant, 1030, "Pencil", 0, "pencil"}});
  const short from = open("From.BRS"), to = open("To.BRS");
  ASSERT_TRUE(copy_resource_item(mover_brushes, from, to, pascal("Chalk").data()));
  const auto pictures = all_of(to, mover_pict), variants = all_of(to, mover_variant);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures.at("picture").name, "Chalk");
  EXPECT_TRUE(all_of(to, mover_icon).empty());
  // Three variants: the destination's pencil plus Chalk's two. "Other" is not copied.
  ASSERT_EQ(variants.size(), 3u);
  const short a = variants.at("variant a").id, b = variants.at("variant b").id;
  EXPECT_NE(a, b);
  EXPECT_NE(a, 1030);
  EXPECT_EQ(variants.at("variant a").name, "Chalk");
  // The dab and the packed resource follow their variant to its new id, so each pair still
  // matches.
  EXPECT_EQ(all_of(to, mover_dab).at("dab a").id, a);
  EXPECT_EQ(all_of(to, mover_packed).at("packed b").id, b);
  // The copy leaves the source intact.
  EXPECT_EQ(all_of(from, mover_variant).size(), 3u) << "the source keeps its brush";
}

TEST_F(MoverResourceTest, ACopyOverAnItemOfThatNameKeepsItsIdAndDropsItsVariants) {
  make_file("From.BRS", {{mover_pict, 200, "Chalk", 0, "new picture"}, {mover_variant, 1030, "Chalk", 0, "new"}});
  // The destination's Chalk has picture id 300, an icon, and variant 1100 with its dab.
  make_file("To.BRS", {{mover_pict, 300, "Chalk", 0, "old picture"},
                       {mover_icon, 300, "Chalk", 0, "old icon"},
                       {mover_variant, 1100, "Chalk", 0, "old"},
                       {mover_dab, 1100, "Chalk", 0, "old dab"}});
  const short from = open("From.BRS"), to = open("To.BRS");
  ASSERT_TRUE(copy_resource_item(mover_brushes, from, to, pascal("Chalk").data()));
  const auto pictures = all_of(to, mover_pict);
  ASSERT_EQ(pictures.size(), 1u);
  // The new picture takes the old item's id 300.
  EXPECT_EQ(pictures.at("new picture").id, 300);
  // The old variant and its dab are removed. The old icon goes as well and is not replaced,
  // because icons are not copied.
  EXPECT_EQ(all_of(to, mover_variant).count("old"), 0u);
  EXPECT_TRUE(all_of(to, mover_dab).empty());
  EXPECT_TRUE(all_of(to, mover_icon).empty());
}

TEST_F(MoverResourceTest, AProtectedBrushAnsweredNoStopsTheCopyTheRemoveAndTheRename) {
  // No alert 49 or 50 in these files: a missing caution alert answers 2.
  make_file("From.BRS", {{mover_pict, 200, "Chalk", 0, "new picture"}});
  // The destination's Chalk has picture id 5.
  make_file("To.BRS", {{mover_pict, 5, "Chalk", 0, "built in"}, {mover_variant, 1100, "Chalk", 0, "kept"}});
  const short from = open("From.BRS"), to = open("To.BRS");
  // All three operations meet the protected Chalk, get the answer 2 and return false.
  EXPECT_FALSE(copy_resource_item(mover_brushes, from, to, pascal("Chalk").data()));
  EXPECT_FALSE(delete_resource_item(mover_brushes, to, pascal("Chalk").data()));
  EXPECT_FALSE(rename_resource_item(mover_brushes, to, pascal("Chalk").data(), pascal("Mine").data()));
  // The built-in picture keeps its id, name and data, and the variant stays.
  EXPECT_EQ(all_of(to, mover_pict).at("built in"), (mover_resource{5, "Chalk", "built in"}));
  EXPECT_EQ(all_of(to, mover_variant).size(), 1u);
}

TEST_F(MoverResourceTest, AGradationBringsItsIconUnderItsIdAndTheKeptOneStays) {
  make_file("From.GRD", {{mover_grad, 140, "Sunset", 0, "ramp"}, {mover_grad_icon, 140, "Sunset", 0, "icon"}});
  // Prefs names Two-Point at item 339 of string list 1, which marks that gradation as one to keep.
  make_file("Prefs", {{mover_grad, 128, "Two-Point", 0, "kept"},
                      {mover_grad_icon, 128, "Two-Point", 0, "kept icon"},
                      {four_cc("STR#"), 1, "", 0, protected_name_list("Two-Point")}});
  const short from = open("From.GRD"), prefs = open("Prefs");
  // TearDown puts back the earlier preferences_file.
  preferences_file = prefs;
  ASSERT_TRUE(copy_resource_item(mover_gradations, from, prefs, pascal("Sunset").data()));
  const short id = all_of(prefs, mover_grad).at("ramp").id;
  // The icon takes whatever new id its gradation got, and the gradation's name.
  EXPECT_EQ(all_of(prefs, mover_grad_icon).at("icon"), (mover_resource{id, "Sunset", "icon"}));
  // Deleting the kept name fails and leaves its gradation in place.
  EXPECT_FALSE(delete_resource_item(mover_gradations, prefs, pascal("Two-Point").data()));
  EXPECT_EQ(all_of(prefs, mover_grad).count("kept"), 1u);
  EXPECT_TRUE(delete_resource_item(mover_gradations, prefs, pascal("Sunset").data()));
  // Deleting Sunset also takes its icon, leaving only the kept icon.
  EXPECT_EQ(all_of(prefs, mover_grad_icon).size(), 1u);
}

TEST_F(MoverResourceTest, RenameKeepsIdsAndRenamesTheCompanion) {
  make_file("Lights.LIT", {{mover_light, 130, "Dusk", 0, "set"}, {mover_light_picture, 130, "Dusk", 0, "picture"}});
  const short file = open("Lights.LIT");
  ASSERT_TRUE(rename_resource_item(mover_lighting, file, pascal("Dusk").data(), pascal("Evening").data()));
  // Renaming keeps id 130 on both resources and renames the light picture along with the set.
  EXPECT_EQ(all_of(file, mover_light).at("set"), (mover_resource{130, "Evening", "set"}));
  EXPECT_EQ(all_of(file, mover_light_picture).at("picture"), (mover_resource{130, "Evening", "picture"}));
  // No item named Dusk remains after the rename, so renaming it again fails.
  EXPECT_FALSE(rename_resource_item(mover_lighting, file, pascal("Dusk").data(), pascal("Again").data()));
}

TEST_F(MoverResourceTest, CopyingWhatTheSourceLacksChangesNothing) {
  make_file("From.PAP", {});
  make_file("To.PAP", {{four_cc("QJPG"), 128, "Basic", 0, "grain"}});
  // The source holds nothing named Basic, so the copy returns false even though the destination
  // has a Basic.
  EXPECT_FALSE(copy_resource_item(mover_papers, open("From.PAP"), open("To.PAP"), pascal("Basic").data()));
}

}  // namespace
