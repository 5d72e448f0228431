// Palettes built from "R5PA" resources of a scratch resource file: palettes are described in
// memory, written with the stored-form writers, built on the headless screen, and taken down
// again after each test.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "palettes/button_pieces.h"
#include "palettes/control_tables.h"
#include "palettes/palette_build.h"
#include "palettes/palette_neighbours.h"
#include "palettes/palette_places.h"
#include "palettes/palette_windows.h"
#include "shell/dialog_popups.h"
#include "shell/sliders.h"
#include "tests/palettes/palettes_fixture.h"
#include "toolbox/controls.h"
#include "toolbox/host/headless.h"
#include "toolbox/host/host.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"

// Records of a palette to be written: each made cleared, rings empty.
template <class Record>
Record* fixture_record() {
  // NewPtrClear zeroes every byte, so each field the helpers leave unset starts at 0 and each
  // pointer starts null. A zeroed ring head is not an empty ring, so every ring a record holds
  // must still go through ring_init before anything is appended to it.
  return reinterpret_cast<Record*>(NewPtrClear(sizeof(Record)));
}
// Inserting after head.prev, the last node, puts the new node at the end. Records therefore keep
// the order they were made in: objects appended as ids 1 then 2 are written and built as 1 then 2.
inline void fixture_append(record_ring& ring, ring_node* node) { ring_insert_after(ring.head.prev, node); }

inline palette_record* fixture_palette(int16_t number, const char* name, int16_t width, int16_t height) {
  auto* p = fixture_record<palette_record>();
  // All three rings are made empty before anything is appended to them; fixture_state and
  // fixture_object append to these heads.
  for (record_ring* ring : {&p->objects, &p->states, &p->radio_groups}) ring_init(&ring->head);
  p->number = number;
  // The name is stored as a length byte followed by the characters, with no terminator.
  p->name[0] = uint8_t(std::strlen(name));
  std::memcpy(p->name + 1, name, p->name[0]);
  p->width = width;
  // Only the open height is set; the closed height stays 0 from the cleared allocation.
  p->open_height = height;
  return p;
}

inline state_record* fixture_state(palette_record* p, int16_t number, const char* name, int16_t width, int16_t height) {
  auto* s = fixture_record<state_record>();
  for (record_ring* ring : {&s->objects, &s->radio_groups}) ring_init(&ring->head);
  s->number = number;
  s->name[0] = uint8_t(std::strlen(name));
  std::memcpy(s->name + 1, name, s->name[0]);
  s->width = width;
  s->open_height = height;
  // The page is appended to the palette's states ring, so it is written with the palette and taken
  // down with it.
  fixture_append(p->states, &s->links);
  return s;
}

inline radio_group_record* fixture_group(record_ring& groups, int16_t first, int16_t count, int16_t control,
                                         uint16_t flags = 0) {
  auto* g = fixture_record<radio_group_record>();
  *g = {{}, 0, first, count, flags, nullptr, control};
  fixture_append(groups, &g->links);
  return g;
}

// An object of the kind with its control number (where its kind has one) and Rects.
inline palette_object* fixture_object(record_ring& objects, int16_t kind, int16_t id, Rect rect, int16_t control = -1) {
  auto* o = fixture_record<palette_object>();
  o->kind = kind;
  o->id = id;
  o->flags = object_responds;
  o->set_number = -1;
  // The hit and draw Rects start out equal; the build may widen the draw Rect, as it does for the
  // slider.
  o->hit_rect = o->draw_rect = rect;
  // Only the kinds listed take the control number; for any other kind, and for the radio icon and
  // rect picture here, the control argument is ignored. Picture references start as a null handle
  // with id -1.
  switch (kind) {
    case kind_masked_24_bit: o->masked_24_bit = {{nullptr, -1}, {nullptr, -1}, {nullptr, -1}, {}, control}; break;
    case kind_radio_button_icon: o->radio_button_icon.picture.id = -1; o->radio_button_icon.raised = 1; break;
    case kind_rect_program: o->rect_program = {{nullptr, -1}, control, 1, 0}; break;
    // The range values are 16.16 fixed point: 0x10000 is 1.0 and 0x640000 is 100.0.
    case kind_slider: o->slider = {nullptr, 0x10000, 0, 0x640000, 0x10000, control}; break;
    case kind_popup: o->popup.control = control; o->popup.popup.menu_id = -1; break;
    case kind_text: o->text.control = control; break;
    case kind_push_button: o->push_button = {{nullptr, -1}, {nullptr, -1}, 1, 0, 0, control}; break;
    case kind_rect_picture: o->rect_picture.picture.id = -1; break;
    case kind_scroll_bar: o->scroll_bar.control = control; break;
    case kind_check_box: o->check_box.control = control; break;
    case kind_two_state_button:
      o->two_state_button = {{nullptr, -1}, {nullptr, -1}, {nullptr, -1}, {nullptr, -1}, 0, 1, 0, 0, 0, 0, control};
      break;
    default: break;
  }
  fixture_append(objects, &o->links);
  return o;
}

// Where the tests place a palette by default.
inline constexpr Rect place_a = {100, 200, 160, 300};

// A layout entry of the held layout.
struct fixture_place {
  // current_state is the page opened at start-up. When no page of that number exists, the base
  // page (0) opens instead.
  int16_t palette, state, closed, shown, current_state;
  Rect place;
  int16_t own_window = 0;  // the page is shown torn off
};

class PaletteBuild : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    // The screen is opened and the headless host installed before the toolbox managers are
    // initialised and the window object ring is made.
    ASSERT_TRUE(screen_open(640, 480));
    host_set(headless_host());
    InitGraf();
    InitWindows();
    InitMenus();
    ASSERT_TRUE(make_window_object_ring());
    // The global tables and layout are saved here and restored in TearDown. Clearing the layout
    // lets a test that never calls layout() build without one.
    saved_tables_ = palette_tables;
    saved_layout_ = palette_layout;
    palette_layout = nullptr;
    register_control_handlers();
    install_palette_window_class();
    saved_file_ = CurResFile();
    // mkdtemp rewrites the X's in place, so the pattern must be a writable array rather than a
    // literal.
    char pattern[] = "/tmp/tarnwick-build-XXXXXX";
    folder_ = mkdtemp(pattern);
  }
  void TearDown() override {
    // Palettes come down first: take_down detaches and frees window objects and disposes windows,
    // so this must happen before the window object ring and the screen go away.
    take_down_palettes();
    if (file_ > 0) CloseResFile(file_);
    UseResFile(saved_file_);
    // The layout made by the test is freed before the saved one is put back.
    if (palette_layout) DisposeHandle(palette_layout);
    palette_layout = saved_layout_;
    palette_tables = saved_tables_;
    // Neighbours and button pieces are emptied so that pieces set in one test are not seen by the
    // next.
    palette_neighbours = {};
    button_pieces = {};
    dispose_window_object_ring();
    menus_reset();
    std::filesystem::remove_all(folder_);
    host_set(nullptr);
    screen_close();
    PaletteTest::TearDown();
  }

  // The stream of each palette becomes an "R5PA" resource (ids from 128) of the scratch file,
  // which is open afterwards; the palettes described are freed.
  void write_palettes(std::vector<palette_record*> palettes) {
    std::vector<std::vector<uint8_t>> streams;
    for (palette_record* p : palettes) {
      streams.emplace_back();
      // Each stream is written from the records before they are freed. The caller's pointers are
      // dangling after this call.
      write_palette_stream(p, &streams.back());
      dispose_palette_records(p);
    }
    write_streams(streams);
  }
  // The palettes built so far are taken down and the tables cleared first: each call starts
  // afresh.
  void write_streams(const std::vector<std::vector<uint8_t>>& streams) {
    // Earlier palettes are taken down and the control handlers registered again, so the next build
    // starts from an empty palette ring and empty diagnostics.
    take_down_palettes();
    register_control_handlers();
    diagnostics.clear();
    if (file_ > 0) CloseResFile(file_);
    // file_ is set to -1 before the ASSERTs, so a failed create or open leaves nothing for
    // TearDown to close twice.
    file_ = -1;
    const std::string path = folder_ + "/palettes";
    // The old file is removed so that create_resource_file_at starts a new, empty file.
    std::filesystem::remove(path);
    ASSERT_EQ(create_resource_file_at(path), noErr);
    file_ = open_resource_file_at(path, fsRdWrPerm);
    ASSERT_GT(file_, 0);
    // Ids follow the order of the streams: the first stream is resource 128, the second 129.
    int16_t id = 128;
    for (const std::vector<uint8_t>& stream : streams) {
      Handle h = NewHandle(Size(stream.size()));
      // An empty stream becomes a zero-length resource; the cut test relies on this for a length
      // of 0.
      if (!stream.empty()) std::memcpy(*h, stream.data(), stream.size());
      // A length byte of 0 gives the resource an empty name.
      const unsigned char no_name[1] = {0};
      AddResource(h, four_cc("R5PA"), id++, no_name);
    }
  }

  // The held layout: these entries.
  void layout(const std::vector<fixture_place>& places) {
    // The layout is a header followed by one fixed-size entry per place. Word 0 is the version and
    // word 1 the count.
    const Size size = palette_layout_header_size + palette_layout_entry_size * Size(places.size());
    palette_layout = NewHandleClear(size);
    auto* w = reinterpret_cast<int16_t*>(*palette_layout);
    w[0] = palette_layout_version;
    w[1] = int16_t(places.size());
    for (size_t i = 0; i < places.size(); ++i) {
      // The offset is counted in 16-bit words, hence the halved sizes.
      int16_t* e = w + palette_layout_header_size / 2 + palette_layout_entry_size / 2 * Size(i);
      const fixture_place& p = places[i];
      // The stored order differs from the struct's: own_window comes third and the sixth word
      // stays 0. For example, {2, 0, 0, 1, 0, place_a} writes 2, 0, 0, 0, 1, 0, 0, 100, 200, 160,
      // 300.
      const int16_t fields[] = {p.palette, p.state, p.own_window, p.closed, p.shown, 0, p.current_state,
                                p.place.top, p.place.left, p.place.bottom, p.place.right};
      std::memcpy(e, fields, sizeof fields);
    }
  }

  // This builds from the scratch file, so it must follow write_streams or write_palettes.
  bool build() { return build_palettes(file_); }
  short scratch_file() const { return file_; }
  // Answers null when no palette of that number was built.
  static palette_record* palette(int16_t number) { return table_entry(palette_tables.palette_by_number, number); }

  void take_down_palettes() {
    // A null next means the ring was never initialised, because nothing has been built yet, so
    // there is nothing to take down.
    if (palette_ring.next == nullptr) return;
    for (ring_node* node = palette_ring.next; node != &palette_ring;) {
      // The successor is saved first, because take_down frees the node it is given.
      ring_node* next = node->next;
      take_down(reinterpret_cast<palette_record*>(node));
      node = next;
    }
    // After its nodes are freed, the ring is made empty so it no longer points at them.
    ring_init(&palette_ring);
  }

 private:
  // This frees what the build attached to each object: dialog sliders, popups, push button
  // pictures, and a rect program's picture only when its id is -1.
  static void take_down_objects(record_ring& objects) {
    if (objects.head.next == nullptr) return;
    for (ring_node* node = objects.head.next; node != &objects.head; node = node->next) {
      auto* o = reinterpret_cast<palette_object*>(node);
      if (o->kind == kind_slider && o->slider.dialog_slider)
        dispose_slider(static_cast<dialog_slider*>(o->slider.dialog_slider));
      if (o->kind == kind_popup) dispose_dialog_popup(&o->popup.popup);
      if (o->kind == kind_push_button)
        for (Handle h : {o->push_button.face.pic, o->push_button.shadow.pic})
          if (h) DisposeHandle(h);
      if (o->kind == kind_rect_program && o->rect_program.picture.id == -1 && o->rect_program.picture.pic)
        DisposeHandle(o->rect_program.picture.pic);
    }
  }
  static void take_down(palette_record* p) {
    take_down_objects(p->objects);
    // The states ring is walked only when it was initialised; each page's objects are taken down
    // like the base page's.
    if (p->states.head.next)
      for (ring_node* s = p->states.head.next; s != &p->states.head; s = s->next)
        take_down_objects(reinterpret_cast<state_record*>(s)->objects);
    if (p->window) {
      if (window_object* object = window_record(p->window)) {
        // The window object is detached and freed before its window is disposed.
        object->detach(object);
        DisposePtr(reinterpret_cast<Ptr>(object));
      }
      DisposeWindow(p->window);
    }
    // The records are freed last, because the steps above read them.
    dispose_palette_records(p);
  }

  control_tables saved_tables_{};
  Handle saved_layout_ = nullptr;
  std::string folder_;
  short file_ = -1, saved_file_ = 0;
};
