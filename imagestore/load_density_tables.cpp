/*
 * Loads the density table and the inverse table from two DTAB resources and hands them to
 * set_density_tables. Nothing is handed over unless every check passes; on a failure, whatever was
 * obtained is released, the message is shown and the program quits. The inverse table is copied
 * into its own block of inverse_density_capacity bytes, and the resource it came from is released.
 */
#include "imagestore/density_tables.h"
#include "shell/messages.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/system.h"

namespace {
constexpr ResType density_table_type = four_cc("DTAB");
constexpr short density_table_id = 1, inverse_table_id = 2;
constexpr int16_t no_density_tables_message = 11;
}  // namespace

void load_density_tables() {
  Handle density = GetResource(density_table_type, density_table_id);
  Handle inverse = GetResource(density_table_type, inverse_table_id);
  Handle block = NewHandle(inverse_density_capacity);
  const Size inverse_size = inverse != nullptr ? GetHandleSize(inverse) : 0;
  // The density table must hold exactly 256 int16 entries, one for each byte value. The inverse
  // table must hold 1 to inverse_density_capacity bytes, so that it fits in the block.
  if (density == nullptr || GetHandleSize(density) != 256 * Size(sizeof(int16_t)) ||
      inverse_size < 1 || inverse_size > inverse_density_capacity || block == nullptr) {
    if (density != nullptr) ReleaseResource(density);
    if (inverse != nullptr) ReleaseResource(inverse);
    if (block != nullptr) DisposeHandle(block);
    report_error(no_density_tables_message);
    ExitToShell();
  }
  // Only inverse_size bytes are copied, and that size is passed on as the table's count. Lookups
  // clamp their index to count - 1.
  BlockMoveData(*inverse, *block, inverse_size);
  ReleaseResource(inverse);
  // Both stay where they are for the whole run: the mix holds pointers into them.
  HNoPurge(density);
  HLock(density);
  HLock(block);
  set_density_tables(reinterpret_cast<const int16_t*>(*density),
                     reinterpret_cast<const uint8_t*>(*block), int32_t(inverse_size));
}
