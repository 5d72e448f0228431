// The list file of a compile: one artwork document a line, "document name:file name" or a file
// name alone, the file named from the list's folder or by a path from the root.
#include <string>
#include <vector>

#include "masks/frisket_modes.h"
#include "palettes/compiler/palette_compiler.h"
#include "shell/text_file.h"
#include "shell/window_commands/window_commands.h"
#include "toolbox/files.h"

namespace {

const unsigned char list_prompt[] = "\x10" "choose file list";

}  // namespace

std::vector<listed_document> listed_documents(const std::string& list_folder) {
  std::vector<listed_document> documents;
  rewind_text_file();
  char line[256];
  while (!next_text_line(line)) {
    const std::string text = line;
    if (text.empty()) continue;
    const size_t colon = text.find(':');
    listed_document document;
    document.document_name = colon == std::string::npos ? text : text.substr(0, colon);
    const std::string file = colon == std::string::npos ? text : text.substr(colon + 1);
    document.path = !file.empty() && file[0] == '/' ? file : list_folder + "/" + file;
    documents.push_back(document);
  }
  return documents;
}

bool choose_document_list(std::vector<listed_document>* documents) {
  window_titles_frozen = true;
  frisket_palette_busy = 1;
  char name[256];
  int16_t volume = 0;
  if (read_text_file(name, &volume, list_prompt) != text_loaded) return false;
  std::string folder;
  const unsigned char here[1] = {0};
  resolve_file_path(volume, 0, here, &folder);
  *documents = listed_documents(folder);
  free_text_file();
  return true;
}

bool compile_palettes(std::string* failed) {
  failed->clear();
  std::vector<listed_document> documents;
  return choose_document_list(&documents) && compile_document_list(documents, true, failed);
}
