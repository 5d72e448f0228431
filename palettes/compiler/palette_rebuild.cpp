// The rebuild of the palette resources: free, compile, pack, and commit only when all of it
// succeeded, so that a failed rebuild leaves a program that still starts.
#include "palettes/compiler/palette_rebuild.h"

#include <cstdio>

#include "imagestore/tiles/tile_store.h"
#include "palettes/compiler/compiler_state.h"
#include "palettes/compiler/palette_packer.h"
#include "shell/messages.h"
#include "shell/program_state.h"
#include "toolbox/resources.h"
#include "toolbox/system.h"

// Both rebuild paths call this first, so a compile always starts with no palettes in memory and a
// fresh compiler state.
void begin_palette_rebuild() {
  dispose_all_palettes();
  reset_compiler_state();
}

bool commit_compiled_palettes(short resource_file) {
  palette_pack pack{};
  // A failed pack returns before the resource file is switched, so that file is never touched;
  // discard_palette_pack frees only the blocks the pack owns.
  if (!pack_all_palettes(&pack)) {
    discard_palette_pack(&pack);
    return false;
  }
  // The caller's current resource file is saved and restored around the commit, so only
  // resource_file receives the pack.
  const short saved = CurResFile();
  UseResFile(resource_file);
  commit_palette_pack(&pack, compiler.pieces_captured);
  UseResFile(saved);
  return true;
}

bool rebuild_palette_resources(const std::vector<listed_document>& documents, bool with_windows,
                               short resource_file, std::string* failed) {
  begin_palette_rebuild();
  failed->clear();
  // The && stops at a failed compile, so the commit never runs; *failed then names the document,
  // and it stays empty when only the packing failed.
  return compile_document_list(documents, with_windows, failed) && commit_compiled_palettes(resource_file);
}

void report_rebuild_failure(const std::string& failed) {
  char text[256];
  // An empty name means the packing failed and already showed its own message.
  if (failed.empty())
    std::snprintf(text, sizeof text, "palettes not rebuilt: the resource file is unchanged");
  else
    std::snprintf(text, sizeof text, "palettes not rebuilt: \"%.120s\" did not compile; the resource file is unchanged",
                  failed.c_str());
  debug_message(text);
}

void rebuild_palettes_and_quit() {
  begin_palette_rebuild();
  std::string failed;
  // A compile failure with no name shows nothing here.
  if (compile_palettes(&failed)) {
    if (!commit_compiled_palettes(app_resource_file)) report_rebuild_failure(failed);
  } else if (!failed.empty()) {
    report_rebuild_failure(failed);
  }
  // The scratch file is closed on every path before quitting.
  close_tile_scratch_file();
  ExitToShell();
}
