// The Control Manager's, TextEdit's and the Dialog Manager's tests: a headless screen with
// windows, a resource file for templates, item lists written in the resource form, and the
// mouse and keys pushed as the host gives them.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/toolbox/windows_test_support.h"
#include "toolbox/dialogs.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

struct ditl_item {
  uint8_t type;
  Rect box;
  std::string data;  // a text, or a resource id as two bytes
};

// An item list as a 'DITL' resource holds it.
inline std::string ditl_bytes(std::initializer_list<ditl_item> items) {
  std::string out;
  auto be16 = [&](int value) {
    out += char(uint16_t(value) >> 8);
    out += char(value & 0xFF);
  };
  be16(int(items.size()) - 1);
  for (const ditl_item& item : items) {
    out.append(4, '\0');
    for (int16_t v : {item.box.top, item.box.left, item.box.bottom, item.box.right}) be16(v);
    out += char(item.type);
    out += char(item.data.size());
    out += item.data;
    if (out.size() % 2) out += '\0';
  }
  return out;
}

inline std::string id_data(int16_t id) { return {char(uint16_t(id) >> 8), char(id & 0xFF)}; }

// A 16-bit value as resource data: high byte first.
inline std::string be16(int v) { return {char(uint16_t(v) >> 8), char(v & 0xFF)}; }

class DialogsTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    char pattern[] = "/tmp/tarnwick-dlog-XXXXXX";
    folder_ = mkdtemp(pattern);
    std::string file = folder_ + "/dialogs.rsrc";
    ASSERT_EQ(create_resource_file_at(file), noErr);
    ref_ = open_resource_file_at(file, fsRdWrPerm);
    ASSERT_GT(ref_, 0);
  }
  void TearDown() override {
    while (wm().list) {
      WindowPtr w = as_window(wm().list);
      peek(w)->windowKind == dialogKind ? DisposeDialog(w) : DisposeWindow(w);
    }
    WindowsTest::TearDown();
    CloseResFile(ref_);
    std::filesystem::remove_all(folder_);
  }

  static void add(const char (&type)[5], short id, const std::string& data) {
    Handle h = NewHandle(Size(data.size()));
    std::copy(data.begin(), data.end(), *h);
    AddResource(h, four_cc(type), id, reinterpret_cast<const unsigned char*>(""));
    ASSERT_EQ(ResError(), noErr);
  }

  static Handle handle_of(const std::string& data) {
    Handle h = NewHandle(Size(data.size()));
    std::copy(data.begin(), data.end(), *h);
    return h;
  }

  static void key(uint8_t character, uint8_t key_code = 0, uint16_t modifiers = 0) {
    headless_push_key(character, key_code, modifiers);
  }

  static void type(const std::string& text) {
    for (char c : text) key(uint8_t(c));
  }

  // A press and release at the global point, with moves between.
  static void click(Point where, std::initializer_list<Point> path = {}) {
    push(host_input_kind::mouse_down, where);
    Point last = where;
    for (Point p : path) push(host_input_kind::mouse_moved, last = p);
    push(host_input_kind::mouse_up, last);
  }

  std::string folder_;
  short ref_ = 0;
};

// A larger screen and the porting library's templates open below the test's own file, as the
// standard file dialogs need them.
class PortingTemplatesTest : public DialogsTest {
 protected:
  void SetUp() override {
    screen_width = 640;
    screen_height = 480;
    DialogsTest::SetUp();
    CloseResFile(ref_);
    asiport_ = open_resource_file_at(TARNWICK_BINARY_DIR "/ASIPORT.RSR", fsRdPerm);
    ASSERT_GT(asiport_, 0);
    ref_ = open_resource_file_at(folder_ + "/dialogs.rsrc", fsRdWrPerm);
  }
  void TearDown() override {
    CloseResFile(asiport_);
    DialogsTest::TearDown();
  }
  short asiport_ = 0;
};

inline std::string text_of(Handle h) { return std::string(*h, size_t(GetHandleSize(h))); }
