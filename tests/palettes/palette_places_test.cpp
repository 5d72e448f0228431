// Palette places: the built-in layout, which stored layouts are current, reading the layout
// at start-up, the look-ups, and the layout written at quit from the live palettes.
#include "palettes/palette_places.h"

#include <filesystem>

#include "fileformats/resource_byte_order.h"
#include "palettes/palette_stored_form.h"
#include "tests/palettes/palettes_fixture.h"
#include "toolbox/host/headless.h"
#include "toolbox/host/host.h"
#include "toolbox/resources.h"

namespace {

// Tests where palettes are placed: the built-in cascade layout, the check that a stored layout is
// current, loading a layout from a preferences resource file at start-up, placing or maximising
// the host frame, and writing the live palettes back at quit. Each test gets a fresh temporary
// folder holding a prefs resource file opened read-write. The host is swapped for a copy of the
// headless host whose frame hooks read test_frame and record into placed_frame and
// frame_maximisings. The layouts checked have a 17-word header (version, entry count, frame
// rectangle and more) followed by 53-word entries, so a layout takes 34 + 106 × count bytes; 3850
// bytes is 36 entries.
host_frame test_frame;
host_ops framed_host;
Rect placed_frame;
int frame_maximisings = 0;

class PalettePlaces : public PaletteTest {
 protected:
  // The byte-order callback is installed before prefs is opened and removed only after TearDown
  // closes it; UseResFile then makes the file current before the open current again.
  void SetUp() override {
    PaletteTest::SetUp();
    saved_file_ = CurResFile();
    // mkdtemp rewrites the X's in place, so the pattern must be a writable array, not a literal.
    char pattern[] = "/tmp/tarnwick-places-XXXXXX";
    folder_ = mkdtemp(pattern);
    ASSERT_EQ(create_resource_file_at(folder_ + "/prefs"), noErr);
    set_resource_flip(resource_flip_callback, swap_type_table);
    prefs_ = open_resource_file_at(folder_ + "/prefs", fsRdWrPerm);
    ASSERT_GT(prefs_, 0);
    UseResFile(saved_file_);
    // A copy of the headless host with three hooks replaced; the lambdas capture nothing, so they
    // reach the test only through the globals above.
    framed_host = *headless_host();
    framed_host.frame = [](host_frame* frame) { *frame = test_frame; };
    framed_host.place_frame = [](const Rect& rect) { placed_frame = rect; };
    framed_host.maximise_frame = [] { ++frame_maximisings; };
    placed_frame = {};
    frame_maximisings = 0;
    test_frame = {{20, 30, 700, 1000}, false, false};
    host_set(&framed_host);
  }
  // The host is unset first and every palette made by add_palette is freed. palette_ring is zeroed
  // so that the next test's first add_palette sets it up again, and any layout handle still held
  // is disposed.
  void TearDown() override {
    host_set(nullptr);
    for (palette_record* p : palettes_) dispose_palette_records(p);
    palette_ring = {};
    if (palette_layout) DisposeHandle(palette_layout);
    palette_layout = nullptr;
    CloseResFile(prefs_);
    set_resource_flip(nullptr, nullptr);
    UseResFile(saved_file_);
    std::filesystem::remove_all(folder_);
    PaletteTest::TearDown();
  }

  void store_layout(int16_t id, const std::vector<int16_t>& words) {
    UseResFile(prefs_);
    Handle h = NewHandle(Size(words.size() * 2));
    std::memcpy(*h, words.data(), words.size() * 2);
    AddResource(h, palette_layout_type, id, nullptr);
    WriteResource(h);
    UpdateResFile(prefs_);
    ReleaseResource(h);
    UseResFile(saved_file_);
  }
  // The stored layout's words in memory order and its name; empty when there is none.
  std::vector<int16_t> stored_layout(int16_t id, std::string* name = nullptr) {
    UseResFile(prefs_);
    Handle h = Get1Resource(palette_layout_type, id);
    std::vector<int16_t> words;
    if (h) {
      // Half the handle size gives one int16_t per two bytes; an odd trailing byte would be
      // dropped.
      words.resize(size_t(GetHandleSize(h) / 2));
      std::memcpy(words.data(), *h, words.size() * 2);
      int16_t got_id;
      ResType got_type;
      Str255 got;
      GetResInfo(h, &got_id, &got_type, got);
      if (name) name->assign(reinterpret_cast<char*>(got + 1), got[0]);
      ReleaseResource(h);
    }
    UseResFile(saved_file_);
    return words;
  }

  template <class R>
  static R* new_record() {
    // A zero-filled block, so rings, counts and flags start at zero until set.
    return reinterpret_cast<R*>(NewPtrClear(sizeof(R)));
  }
  // The palette's three rings are made empty, then pages 1 to states are appended in order. The
  // global ring is set up only when its next is null, as after TearDown's reset.
  palette_record* add_palette(int16_t number, int16_t states) {
    palette_record* p = new_record<palette_record>();
    for (record_ring* ring : {&p->objects, &p->states, &p->radio_groups}) ring_init(&ring->head);
    p->number = number;
    for (int16_t s = 1; s <= states; ++s) {
      state_record* state = new_record<state_record>();
      for (record_ring* ring : {&state->objects, &state->radio_groups}) ring_init(&ring->head);
      state->number = s;
      ring_insert_after(p->states.head.prev, &state->links);
    }
    if (palette_ring.next == nullptr) ring_init(&palette_ring);
    ring_insert_after(palette_ring.prev, &p->links);
    palettes_.push_back(p);
    return p;
  }

  std::string folder_;
  short prefs_ = -1, saved_file_ = 0;
  std::vector<palette_record*> palettes_;
};

// Palette 2's place, 118,94, is one step of 18 down and 6 left from 100,100, and palette 6's place
// is six steps. Its first five front slots hold things 1 to 5, and only the first is chosen.
TEST_F(PalettePlaces, TheBuiltInLayoutCascades) {
  Handle layout = keep(build_default_palette_layout());
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(GetHandleSize(layout), 3850);
  EXPECT_TRUE(palette_layout_is_current(layout));
  palette_layout = layout;
  palette_layout_entry entry{};
  ASSERT_TRUE(get_layout_entry(2, &entry));
  EXPECT_EQ(entry.place.top, 118);
  EXPECT_EQ(entry.place.left, 94);
  EXPECT_EQ(entry.place.bottom, 218);
  EXPECT_EQ((std::vector<int16_t>{entry.shown, entry.closed, entry.has_drawer, entry.current_state}),
            (std::vector<int16_t>{1, 0, 1, 1}));
  EXPECT_EQ(entry.front[0].thing, 1);
  EXPECT_EQ(entry.front[0].chosen, 1);
  EXPECT_EQ(entry.front[4].thing, 5);
  EXPECT_EQ(entry.front[4].chosen, 0);
  EXPECT_EQ(entry.front[5].thing, 0);
  // Palette 3's pages take the place after it; palette 5 has twelve pages, the last on the list.
  ASSERT_TRUE(get_layout_state_entry(3, 11, &entry));
  EXPECT_EQ(entry.place.top, 154);
  EXPECT_EQ(entry.current_state, 0);
  EXPECT_TRUE(get_layout_state_entry(5, 12, &entry));
  EXPECT_FALSE(get_layout_state_entry(4, 3, &entry));
  Rect place{};
  get_layout_palette_place(6, &place);
  EXPECT_EQ(place.top, 100 + 6 * 18);
  EXPECT_EQ(place.left, 100 - 6 * 6);
  // Cleared so that TearDown's DisposeHandle does not reach the handle this test got through keep.
  palette_layout = nullptr;
}

TEST_F(PalettePlaces, OnlyVersionThreeOfItsOwnSizeIsCurrent) {
  EXPECT_TRUE(palette_layout_is_current(nullptr));
  struct {
    int16_t version, count;
    Size size;
    bool current;
  } cases[] = {
      {3, 2, 34 + 212, true}, {3, 0, 34, true},        {2, 2, 34 + 212, false}, {3, 2, 34 + 210, false},
      {3, 2, 34 + 318, false}, {3, -1, 34 - 106, false}, {3, 0, 20, false},
  };
  for (const auto& c : cases) {
    // At least 4 bytes, so the version and count words can be written even for the negative and
    // short sizes.
    Handle h = keep(NewHandleClear(std::max<Size>(c.size, 4)));
    reinterpret_cast<int16_t*>(*h)[0] = c.version;
    reinterpret_cast<int16_t*>(*h)[1] = c.count;
    EXPECT_EQ(palette_layout_is_current(h), c.current) << c.version << " " << c.count << " " << c.size;
  }
}

TEST_F(PalettePlaces, StartUpTakesTheStoredLayoutOrRemovesAStaleOne) {
  std::vector<int16_t> stored(17 + 53, 0);
  // One header and one entry: version 3, one entry, frame top 10 and bottom 500; palette 4's entry
  // puts it at 250,320 in words 7 and 8.
  stored[0] = 3, stored[1] = 1, stored[2] = 10, stored[4] = 500;  // a frame rectangle
  stored[17] = 4, stored[17 + 4] = 1, stored[17 + 7] = 250, stored[17 + 8] = 320;
  store_layout(1026, stored);
  std::vector<int16_t> stale = stored;
  stale[0] = 2;
  store_layout(642, stale);

  // The tests pair an argument of 1024 with the resource stored at 1026, 640 with 642, and 768
  // with 770.
  EXPECT_TRUE(load_palette_layout(prefs_, 1024));
  EXPECT_TRUE(palette_layout_saved);
  Rect frame{};
  get_layout_frame_rect(&frame);
  EXPECT_EQ(frame.top, 10);
  EXPECT_EQ(frame.bottom, 500);
  Rect place{};
  get_layout_palette_place(4, &place);
  EXPECT_EQ(place.top, 250);
  EXPECT_EQ(place.left, 320);

  // The version-2 layout is refused. The built-in 3850-byte layout takes its place, the saved flag
  // drops, and only the stale resource is removed from the file.
  EXPECT_FALSE(load_palette_layout(prefs_, 640));
  EXPECT_FALSE(palette_layout_saved);
  EXPECT_EQ(GetHandleSize(palette_layout), 3850);
  UpdateResFile(prefs_);
  EXPECT_TRUE(stored_layout(642).empty());
  EXPECT_FALSE(stored_layout(1026).empty());
}

TEST_F(PalettePlaces, TheFrameTakesTheStoredRectangleOrIsMaximisedWithoutOne) {
  std::vector<int16_t> placed(17, 0);
  placed[0] = 3, placed[1] = 0, placed[2] = 10, placed[3] = 20, placed[4] = 500, placed[5] = 700;
  store_layout(1026, placed);
  std::vector<int16_t> unsized(17, 0);
  unsized[0] = 3, unsized[2] = 40, unsized[4] = 40, unsized[5] = 700;  // empty in height
  store_layout(770, unsized);

  ASSERT_TRUE(load_palette_layout(prefs_, 1024));
  EXPECT_EQ(placed_frame.bottom, 500);
  EXPECT_EQ(placed_frame.right, 700);
  EXPECT_EQ(frame_maximisings, 0);

  // 770 holds a rectangle with no height, so the frame is maximised; 802 holds nothing, so the
  // built-in layout is used and the frame is maximised too.
  ASSERT_TRUE(load_palette_layout(prefs_, 768));
  EXPECT_EQ(frame_maximisings, 1);
  ASSERT_FALSE(load_palette_layout(prefs_, 800));  // a first start: the built-in layout
  EXPECT_EQ(frame_maximisings, 2);

  test_frame.minimised = true;  // started minimised: it stays so
  ASSERT_FALSE(load_palette_layout(prefs_, 800));
  EXPECT_EQ(frame_maximisings, 2);
}

// Each call takes the next cascade step, 18 down and 6 left, after the palettes already in the
// built-in layout.
TEST_F(PalettePlaces, APaletteWithoutAnEntryTakesTheNextCascadePlace) {
  palette_layout_entry first{}, second{};
  next_default_layout_entry(8, &first);
  next_default_layout_entry(9, &second);
  EXPECT_EQ(first.palette, 8);
  EXPECT_EQ(first.shown, 1);
  EXPECT_EQ(first.closed, 0);
  EXPECT_EQ(second.place.top - first.place.top, 18);
  EXPECT_EQ(second.place.left - first.place.left, -6);
  EXPECT_GE(first.place.top, 100 + 7 * 18);  // after the built-in layout's seven palettes
}

TEST_F(PalettePlaces, QuitWritesOneEntryForEachPaletteAndPage) {
  ASSERT_FALSE(load_palette_layout(prefs_, 1024));
  save_palette_locations();  // no palette ring yet
  EXPECT_TRUE(stored_layout(1026).empty());

  add_palette(1, 0);
  palette_record* tools = add_palette(3, 2);
  tools->drawer = new_record<drawer_record>();
  ring_init(&tools->drawer->things.head);
  tools->drawer_flag = 1;
  // Front slots are 6 words each from entry word 11, and seven of them fill the 53-word entry.
  // Slot 2 is therefore at word 23, and of things 12, 17 and 9 only 12 is recorded.
  for (int16_t slot : {2, 7, -1}) {  // slot 7 cannot be recorded; -1 is not in front
    thing_record* thing = new_record<thing_record>();
    thing->number = int16_t(10 + slot);
    thing->front = 1;
    thing->front_slot = slot;
    thing->pinned = 1;
    ring_insert_after(tools->drawer->things.head.prev, &thing->links);
  }
  add_palette(5, 11);
  add_palette(-3, 0)->current_state = 2;  // a page of palette 3 in a window of its own

  test_frame.minimised = true;
  save_palette_locations();
  EXPECT_TRUE(stored_layout(1026).empty());

  test_frame = {{20, 30, 700, 1000}, false, false};
  save_palette_locations();
  std::string name;
  std::vector<int16_t> words = stored_layout(1026, &name);
  // 1836 = 34 + 17 × 106. Palettes 1, 3, 5 and -3 have one entry each, plus 2 pages of palette 3
  // and 11 of palette 5: 1 + 3 + 12 + 1 = 17.
  ASSERT_EQ(words.size() * 2, 1836u);
  EXPECT_EQ(name, "Palette Default Locations");
  // Version 3, 17 entries, then the host frame's rectangle 20, 30, 700, 1000.
  EXPECT_EQ((std::vector<int16_t>(words.begin(), words.begin() + 6)), (std::vector<int16_t>{3, 17, 20, 30, 700, 1000}));
  EXPECT_EQ((std::vector<int16_t>(words.begin() + 11, words.begin() + 15)), (std::vector<int16_t>{0, 0, 100, 100}));
  // Palette 3's entry comes second, right after palette 1's 53 words.
  const int16_t* tools_entry = words.data() + 17 + 53;
  EXPECT_EQ(tools_entry[0], 3);
  EXPECT_EQ(tools_entry[5], 1);                  // has a drawer
  EXPECT_EQ(tools_entry[11 + 12], 12);           // slot 2: thing 12
  EXPECT_EQ(tools_entry[11 + 12 + 2], 1);        // pinned
  for (int k = 0; k < 7; ++k) EXPECT_EQ(tools_entry[11 + 6 * k], k == 2 ? 12 : 0) << k;
  EXPECT_EQ(tools_entry[53 + 1], 1);             // its first page follows
  // Entry 16, the last, is the torn-off page; its current page 2 is stored in word 1.
  const int16_t* page = words.data() + 17 + 53 * 16;
  EXPECT_EQ((std::vector<int16_t>(page, page + 3)), (std::vector<int16_t>{-3, 2, 1}));

  // Maximised: the frame rectangle is stored as 0.
  test_frame.maximised = true;
  save_palette_locations();
  words = stored_layout(1026);
  EXPECT_EQ((std::vector<int16_t>(words.begin() + 2, words.begin() + 6)), (std::vector<int16_t>{0, 0, 0, 0}));
}

}  // namespace
