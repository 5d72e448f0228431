// Opening an image by its file: a new document, the open document for a file already open, and
// a refusal for an image that an open model holds.
#include <gtest/gtest.h>

#include <algorithm>

#include "fileformats/open_image_command.h"
#include "imagestore/windows/document_windows.h"
#include "scene3d/scene_record.h"
#include "shell/messages.h"
#include "tests/fileformats/native_fixture.h"

namespace {

class OpenImageCommand : public NativeFileTest {
 protected:
  void SetUp() override {
    NativeFileTest::SetUp();
    alerts_quiet = true;
  }
  void TearDown() override {
    for (image_record* d : documents_) std::erase(document_ring, d);
    alerts_quiet = false;
    NativeFileTest::TearDown();
  }
};

TEST_F(OpenImageCommand, AFileAlreadyOpenGivesItsDocumentUnlessAModelHoldsIt) {
  const image_name_info info = spec("open.rif");
  ASSERT_TRUE(save_document_as_native(make_document(12, 16), &info));
  image_record* opened = keep(open_image_command(&info));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->height, 12);
  document_ring.push_back(opened);

  EXPECT_EQ(open_image_command(&info), opened);  // not read again

  auto* scene = reinterpret_cast<scene_record*>(NewPtrClear(sizeof(scene_record)));
  ring_insert_after(&scene_list, &scene->links);
  set_current_scene(scene);
  scene->background_image = opened;
  EXPECT_EQ(open_image_command(&info), nullptr);
  ring_remove(&scene->links);
  set_current_scene(nullptr);
  DisposePtr(reinterpret_cast<Ptr>(scene));
  EXPECT_TRUE(messages.empty());
}

}  // namespace
