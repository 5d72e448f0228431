/*
 * Checks that cursor records are built from the 'CURS' and 'crsr' resources of a resource file
 * made in SetUp. A black-and-white cursor handle is kept, and the same id hands back that handle
 * again. Each colour-cursor request makes a new record, which the caller disposes. Damaged or
 * absent resources give null.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/toolbox/cursor_fixtures.h"
#include "tests/toolbox/resources_fixture.h"
#include "toolbox/cursors.h"

namespace {

using cursor_fixtures::crsr_fixture;
using cursor_fixtures::curs_fixture;

// Copies the bytes one for one into a string, since the resource file takes its data as text; the
// range constructor keeps embedded zero bytes.
std::string curs_text(const std::vector<Byte>& data) { return std::string(data.begin(), data.end()); }

class CursorResources : public ResourceFolder {
 protected:
  void SetUp() override {
    ResourceFolder::SetUp();
    // Id 200 of each type is whole. Id 201 of each is damaged: ten zero bytes for CURS, and the
    // first 60 bytes of the colour fixture for crsr.
    make_file("Cursors", {{four_cc("CURS"), 200, "", 0, curs_text(curs_fixture())},
                          {four_cc("CURS"), 201, "", 0, std::string(10, '\0')},
                          {four_cc("crsr"), 200, "", 0, curs_text(crsr_fixture())},
                          {four_cc("crsr"), 201, "", 0, curs_text(crsr_fixture()).substr(0, 60)}});
    ASSERT_GT(open("Cursors"), 0);
  }
};

TEST_F(CursorResources, GetCursorMakesTheRecordOnceForEachResource) {
  CursHandle cursor = GetCursor(200);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ((**cursor).hotSpot, (Point{2, 3}));
  EXPECT_EQ(uint16_t((**cursor).data[0]), 0xF000);
  // The second request for the same id returns the very handle of the first.
  EXPECT_EQ(GetCursor(200), cursor);
  EXPECT_EQ(GetCursor(999), nullptr);  // no such resource
  EXPECT_EQ(GetCursor(201), nullptr);  // too short to be a cursor
}

TEST_F(CursorResources, GetCCursorMakesANewColourCursorEachTime) {
  CCrsrHandle first = GetCCursor(200), second = GetCCursor(200);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ((**first).crsrID, 1234);
  EXPECT_EQ((**first).crsrType, kColorCursorType);
  DisposeCCursor(first);
  DisposeCCursor(second);
  EXPECT_EQ(GetCCursor(999), nullptr);
  EXPECT_EQ(GetCCursor(201), nullptr);  // damaged
}

}  // namespace
