// Shared set-up of the Resource Manager tests: a fresh folder and resource files made in it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "toolbox/memory.h"
#include "toolbox/resources.h"

// One resource as the tests write and read it: attributes holds the resource attribute flags, and
// data holds raw bytes that may include NUL.
struct ResourceSpec {
  ResType type;
  short id;
  std::string name;
  short attributes;
  std::string data;
};

inline Handle handle_with(const std::string& data) {
  Handle h = NewHandle(Size(data.size()));
  // Empty data gives a zero-size handle and nothing is copied.
  if (!data.empty()) std::memcpy(*h, data.data(), data.size());
  return h;
}

// Exactly GetHandleSize bytes are copied, so embedded NUL bytes are kept.
inline std::string data_of(Handle h) { return std::string(*h, size_t(GetHandleSize(h))); }

inline std::vector<unsigned char> pascal(const std::string& text) {
  // The length byte comes first, then the text, with no terminator.
  std::vector<unsigned char> p(1, uint8_t(text.size()));
  p.insert(p.end(), text.begin(), text.end());
  return p;
}

class ResourceFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tarnwick-res-XXXXXX";
    // mkdtemp replaces the XXXXXX in pattern with a unique suffix and creates that directory;
    // folder_ holds a copy of the result.
    folder_ = mkdtemp(pattern);
  }
  void TearDown() override {
    // Leave no file open for the next test.
    for (short ref : opened_) CloseResFile(ref);
    std::filesystem::remove_all(folder_);
  }

  std::string path(const std::string& name) const { return folder_ + "/" + name; }

  short open(const std::string& name, SignedByte permission = fsRdWrPerm) {
    short ref = open_resource_file_at(path(name), permission);
    // Only successful opens, with a positive ref, are recorded for TearDown.
    if (ref > 0) opened_.push_back(ref);
    return ref;
  }

  void close(short ref) {
    CloseResFile(ref);
    // std::erase drops every copy of ref, so TearDown does not close it a second time.
    std::erase(opened_, ref);
  }

  // Makes a resource file holding the given resources.
  void make_file(const std::string& name, const std::vector<ResourceSpec>& resources) {
    // A failed ASSERT here returns from make_file only; the calling test keeps running.
    ASSERT_EQ(create_resource_file_at(path(name)), noErr);
    short ref = open(name);
    ASSERT_GT(ref, 0);
    for (const ResourceSpec& r : resources) {
      Handle h = handle_with(r.data);
      auto n = pascal(r.name);
      AddResource(h, r.type, r.id, n.data());
      ASSERT_EQ(ResError(), noErr);
      // The attributes are set once the resource is in the map, after AddResource has succeeded.
      SetResAttrs(h, short(r.attributes));
    }
    close(ref);
    ASSERT_EQ(ResError(), noErr);
  }

  std::string folder_;
  std::vector<short> opened_;
};
