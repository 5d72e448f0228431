// Canvas > Set Paper Colour, as the materials register it: dimmed without a document, and the
// document's paper then takes the primary colour.
#include <gtest/gtest.h>

#include "imagestore/image/image_record.h"
#include "materials/current_colours.h"
#include "materials/install_materials.h"
#include "shell/menu_command_registry.h"
#include "shell/resource_ids.h"

namespace {

TEST(SetPaperColour, TheDocumentsPaperTakesThePrimaryColour) {
  install_materials();
  const menu_command_entry* entry = registered_menu_command(canvas_menu, 4);
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->runnable, nullptr);
  image_record* const saved_document = current_document;
  const current_colors_record saved_colours = current_colors;
  current_document = nullptr;
  EXPECT_FALSE(entry->runnable());

  image_record document{};
  document.paper_colour = 0x00FF'FFFF;
  current_document = &document;
  current_colors.primary = 0x0012'3456;
  current_colors.secondary = 0x00AB'CDEF;
  ASSERT_TRUE(entry->runnable());
  entry->run(4, 0);
  EXPECT_EQ(document.paper_colour, 0x0012'3456u);

  current_document = saved_document;
  current_colors = saved_colours;
}

}  // namespace
