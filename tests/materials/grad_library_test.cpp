/*
 * Tests the gradation library, a resource file opened by open_grad_library. Gradations are written
 * by name with store_library_gradation, whose callback decides whether a same-name entry is
 * replaced. They are read back with find, select and reload, and make_grad_icons builds their
 * icons. The fixture creates an empty "Grads" file, opens it as the library, flips resource bytes
 * and collects the message numbers that are shown.
 */
#include "materials/gradations/grad_library.h"

#include <cstring>

#include "fileformats/resource_byte_order.h"
#include "materials/gradations/gradation_neighbours.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "tests/materials/gradation_fixture.h"
#include "tests/toolbox/resources_fixture.h"
#include "toolbox/files.h"

namespace {

// Message numbers in the order shown; the presenter answers 1 to each.
std::vector<int16_t> library_messages;
int16_t collect_message(int16_t n) {
  library_messages.push_back(n);
  return 1;
}
void ignore_library_diagnostic(const char*) {}
const message_presenter library_presenter = {collect_message, ignore_library_diagnostic};
// Callbacks that answer whether an existing gradation of the same name may be overwritten.
bool always_replace(ConstStr255Param) { return true; }
bool never_replace(ConstStr255Param) { return false; }

// Makes a Pascal string in one of eight rotating buffers, so that up to eight results can be in
// use at once. The ninth call reuses the first buffer.
const unsigned char* pname(const char* text) {
  static unsigned char buffer[8][256];
  static int next = 0;
  unsigned char* out = buffer[next++ % 8];
  out[0] = uint8_t(std::strlen(text));
  std::memcpy(out + 1, text, out[0]);
  return out;
}

class GradLibrary : public ResourceFolder {
 protected:
  void SetUp() override {
    ResourceFolder::SetUp();
    init_file_manager(folder_, folder_);
    set_resource_flip(resource_flip_callback, swap_type_table);
    library_messages.clear();
    set_message_presenter(&library_presenter);
    current_colors.primary = 0xFF0000;
    current_colors.secondary = 0x0000FF;
    make_file("Grads", {});
    ASSERT_TRUE(open_grad_library(pname("Grads"), -2));
  }
  void TearDown() override {
    // -1 marks a library with no open file.
    if (grad_library.ref != -1) CloseResFile(grad_library.ref);
    grad_library = {};
    if (current_gradation.record != nullptr) DisposeHandle(current_gradation.record);
    current_gradation = {};
    gradation_neighbours = {};
    set_resource_flip(nullptr, nullptr);
    set_message_presenter(nullptr);
    ResourceFolder::TearDown();
  }
  // Stores the gradation, reopens the library and reads it back.
  Handle round_trip(Handle record) {
    EXPECT_EQ(store_library_gradation(record, pname("Kept"), always_replace), grad_store_result::stored);
    DisposeHandle(record);
    CloseResFile(grad_library.ref);
    grad_library.ref = -1;
    EXPECT_TRUE(open_grad_library(pname("Grads"), -2));
    return find_library_gradation(pname("Kept"));
  }
};

TEST_F(GradLibrary, EachFormRoundTrips) {
  // An empty colour list comes back with color_count -1.
  Handle two = round_trip(colors_gradation({}));
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(gradation_of(two)->color_count, -1);
  DisposeHandle(two);
  for (Handle library_copy : {colors_gradation({0x01020304, 0x00A0B0C0, 0x00FFFFFF}, 5)}) {
    gradation_of(library_copy)->angle = -123456;
    Handle back = round_trip(library_copy);
    ASSERT_NE(back, nullptr);
    // order and a negative angle must survive the byte flip.
    EXPECT_EQ(gradation_of(back)->order, 5);
    EXPECT_EQ(gradation_of(back)->angle, -123456);
    EXPECT_EQ(gradation_colors(back)[0], 0x01020304u);
    DisposeHandle(back);
  }
  grad_stop_list.stops[0] = {0, 0, 0, 0x123456, 0x8000};
  grad_stop_list.stops[1] = {0, 0, 0x10000, 0x654321, 0x30000};
  grad_stop_list.midpoints[0] = {midpoint_linear, blend_hue_up, 0x8000};
  grad_stop_list.count = 2;
  ASSERT_TRUE(store_stops_in_gradation());
  Handle stops = current_gradation.record;
  // The record is taken out of current_gradation because round_trip disposes it; TearDown would
  // otherwise dispose it a second time.
  current_gradation.record = nullptr;
  Handle back = round_trip(stops);
  ASSERT_NE(back, nullptr);
  // The stops follow the 32-byte header; for this two-stop list the midpoint starts at byte 64.
  const auto* stored = reinterpret_cast<const grad_stop*>(*back + 32);
  const auto* midpoint = reinterpret_cast<const grad_midpoint*>(*back + 64);
  EXPECT_EQ(stored[1].color, 0x654321u);
  EXPECT_EQ(stored[1].slope, 0x30000);
  EXPECT_EQ(midpoint->flags, midpoint_linear);
  EXPECT_EQ(midpoint->blend, blend_hue_up);
  DisposeHandle(back);
}

TEST_F(GradLibrary, SameNameIsReplacedOnlyWhenAgreed) {
  Handle first = colors_gradation({1, 2});
  ASSERT_EQ(store_library_gradation(first, pname("G"), never_replace), grad_store_result::stored);
  Handle second = colors_gradation({3, 4, 5});
  // Declining leaves the first entry. Agreeing replaces it, so the found gradation has 3 colours.
  EXPECT_EQ(store_library_gradation(second, pname("G"), never_replace), grad_store_result::declined);
  EXPECT_EQ(store_library_gradation(second, pname("G"), always_replace), grad_store_result::stored);
  Handle found = find_library_gradation(pname("G"));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(gradation_of(found)->color_count, 3);
  DisposeHandle(found);
  DisposeHandle(first);
  DisposeHandle(second);
}

TEST_F(GradLibrary, ReadOnlyLibraryStoresNothing) {
  CloseResFile(grad_library.ref);
  grad_library.ref = -1;
  // As open_grad_library leaves a file it could open for reading only.
  grad_library.ref = open_resource_file_at(path("Grads"), fsRdPerm);
  ASSERT_GT(grad_library.ref, 0);
  Handle record = colors_gradation({1, 2});
  // A library opened read-only reports not_written and gains no entry.
  EXPECT_EQ(store_library_gradation(record, pname("G"), always_replace), grad_store_result::not_written);
  EXPECT_FALSE(library_has_gradation(pname("G")));
  DisposeHandle(record);
}

TEST_F(GradLibrary, MissingLibraryKeepsThePreviousOne) {
  const short before = grad_library.ref;
  // A failed open keeps the previous library open and shows message 314.
  EXPECT_FALSE(open_grad_library(pname("No Such File"), -2));
  EXPECT_EQ(grad_library.ref, before);
  EXPECT_EQ(library_messages, std::vector<int16_t>{314});
}

TEST_F(GradLibrary, DamagedGradationIsNotMadeCurrent) {
  // form 3 with 40 colours, in a 40-byte handle that has room for 2 of them. It is stored as
  // given, but selecting it must fail and leave the current record in place.
  Handle bad = NewHandleClear(40);
  gradation_of(bad)->form = 3;
  gradation_of(bad)->color_count = 40;
  ASSERT_EQ(store_library_gradation(bad, pname("Bad"), never_replace), grad_store_result::stored);
  DisposeHandle(bad);
  make_current(colors_gradation({7, 8}));
  Handle kept = current_gradation.record;
  EXPECT_FALSE(select_gradation_named(pname("Bad")));
  EXPECT_EQ(current_gradation.record, kept);
}

TEST_F(GradLibrary, SelectingTakesTheGeometryAndStops) {
  Handle record = colors_gradation({1, 2});
  gradation_of(record)->kind = 3;
  gradation_of(record)->angle = 5000;
  gradation_of(record)->spiral = 0;
  ASSERT_EQ(store_library_gradation(record, pname("S"), never_replace), grad_store_result::stored);
  DisposeHandle(record);
  ASSERT_TRUE(select_gradation_named(pname("S")));
  EXPECT_EQ(current_gradation.kind, 3);
  EXPECT_EQ(current_gradation.angle, 5000);
  // A stored spiral of 0 comes back as 0x10000, one turn.
  EXPECT_EQ(current_gradation.spiral, 0x10000);
  EXPECT_TRUE(equal_pstring(current_gradation.name, pname("S")));
}

TEST_F(GradLibrary, ReloadingAStopGradationBringsBackItsStops) {
  grad_stop_list.stops[0] = {0, 0, 0, 0x111111, 0};
  grad_stop_list.stops[1] = {0, 0, 0x10000, 0x222222, 0};
  grad_stop_list.midpoints[0] = {midpoint_linear, blend_rgb, 0x8000};
  grad_stop_list.count = 2;
  ASSERT_TRUE(store_stops_in_gradation());
  ASSERT_EQ(store_library_gradation(current_gradation.record, pname("Stops"), never_replace),
            grad_store_result::stored);
  // reload_gradation_by_name rebuilds the stop list from the stored record, which undoes this
  // edit; an unknown name returns false.
  grad_stop_list.stops[1].color = 0x999999;  // an edit that Cancel throws away
  ASSERT_TRUE(reload_gradation_by_name(pname("Stops")));
  EXPECT_EQ(grad_stop_list.stops[1].color, 0x222222u);
  EXPECT_FALSE(reload_gradation_by_name(pname("Not There")));
  grad_stop_list.count = 0;
}

TEST_F(GradLibrary, IconsAreMadeForGradationsAndOrphansRemoved) {
  gradation_neighbours.resize_pic = [](Handle pic, int16_t rows, int16_t cols) {
    Handle icon = NewHandleClear(8 + 4 * Size(rows) * cols);
    const int16_t header[4] = {0, 0, rows, cols};
    std::memcpy(*icon, header, 8);
    reinterpret_cast<uint32_t*>(*icon + 8)[0] = reinterpret_cast<uint32_t*>(*pic + 8)[0];
    return icon;
  };
  Handle record = colors_gradation({0x00112233, 0x00445566});
  ASSERT_EQ(store_library_gradation(record, pname("A"), never_replace), grad_store_result::stored);
  DisposeHandle(record);
  const short saved = CurResFile();
  UseResFile(grad_library.ref);
  // An icon added straight to the library with no gradation of its name. make_grad_icons must
  // remove it and leave one icon, for "A", of 8 + 4 x 900 bytes; it also leaves "A" as the current
  // gradation.
  Handle orphan = NewHandleClear(3608);
  AddResource(orphan, gradation_icon_type, 999, pname("Gone"));
  WriteResource(orphan);
  UseResFile(saved);
  make_grad_icons();
  UseResFile(grad_library.ref);
  EXPECT_EQ(Count1Resources(gradation_icon_type), 1);
  short id = 0;
  ResType type = 0;
  Str255 name;
  Handle icon = Get1IndResource(gradation_icon_type, 1);
  ASSERT_NE(icon, nullptr);
  GetResInfo(icon, &id, &type, name);
  EXPECT_TRUE(equal_pstring(name, pname("A")));
  EXPECT_EQ(GetHandleSize(icon), 8 + 4 * 900);
  UseResFile(saved);
  EXPECT_TRUE(equal_pstring(current_gradation.name, pname("A")));
}

}  // namespace
