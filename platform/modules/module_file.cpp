/*
 * Parses a plug-in module's bytes as a 64-bit little-endian ELF shared object for this machine,
 * without mapping or running it. parse_module_image reads the file header and copies out the
 * section table, then walks each section. The dynamic symbol table goes through read_exports,
 * which collects the defined, default-visibility functions, and the section named
 * ".plugin_resources" is copied into the image. Every offset and length passes through fits,
 * read_at, section_bytes or table_string, which answer false rather than read past the file.
 * read_module_file loads the whole file, within max_module_file_bytes, before parsing.
 */
#include "platform/modules/module_file.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

#if defined(__x86_64__)
// e_machine must equal this value, so a module built for another architecture is refused.
constexpr uint16_t host_machine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t host_machine = EM_AARCH64;
#else
#error "plug-in modules: unknown machine"
#endif

constexpr char resource_section_name[] = ".plugin_resources";

// [offset, offset + length) lies inside a file of that size.
bool fits(uint64_t offset, uint64_t length, size_t size) { return offset <= size && length <= size - offset; }

// Copies with memcpy, so the offset needs no alignment.
template <typename T>
bool read_at(std::span<const uint8_t> file, uint64_t offset, T* out) {
  // fits compares length with size - offset only after checking offset <= size, so no sum can
  // wrap; e.g. 8 bytes at offset 60 of a 64-byte file: 8 > 4, refused.
  if (!fits(offset, sizeof(T), file.size())) return false;
  std::memcpy(out, file.data() + offset, sizeof(T));
  return true;
}

// A zero-terminated name at index of a string table; false when it runs out of the table.
bool table_string(std::span<const uint8_t> table, uint64_t index, std::string* out) {
  if (index >= table.size()) return false;
  const uint8_t* start = table.data() + index;
  const uint8_t* end = std::find(start, table.data() + table.size(), uint8_t{0});
  // A name with no zero before the table's end is refused, so no read ever runs past the table.
  if (end == table.data() + table.size()) return false;
  out->assign(reinterpret_cast<const char*>(start), size_t(end - start));
  return true;
}

bool section_bytes(std::span<const uint8_t> file, const Elf64_Shdr& section, std::span<const uint8_t>* out) {
  // SHT_NOBITS sections have no bytes in the file, so their offset and size describe nothing that
  // can be read.
  if (section.sh_type == SHT_NOBITS || !fits(section.sh_offset, section.sh_size, file.size())) return false;
  *out = file.subspan(section.sh_offset, section.sh_size);
  return true;
}

// Only defined functions that are global or weak with default visibility count as exports; the
// symbol table's sh_link names its string table.
bool read_exports(std::span<const uint8_t> file, const std::vector<Elf64_Shdr>& sections, const Elf64_Shdr& symbols,
                  std::vector<std::string>* exports) {
  std::span<const uint8_t> table, names;
  // The entry size must match exactly, and sh_link must index a real section.
  if (symbols.sh_entsize != sizeof(Elf64_Sym) || symbols.sh_link >= sections.size()) return false;
  if (!section_bytes(file, symbols, &table) || !section_bytes(file, sections[symbols.sh_link], &names)) return false;
  // A trailing partial entry is ignored by the loop's bound.
  for (size_t at = 0; at + sizeof(Elf64_Sym) <= table.size(); at += sizeof(Elf64_Sym)) {
    Elf64_Sym symbol;
    std::memcpy(&symbol, table.data() + at, sizeof symbol);
    const unsigned bind = ELF64_ST_BIND(symbol.st_info);
    // Undefined symbols are imports, including the null symbol at index 0.
    if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(symbol.st_info) != STT_FUNC) continue;
    if ((bind != STB_GLOBAL && bind != STB_WEAK) || ELF64_ST_VISIBILITY(symbol.st_other) != STV_DEFAULT) continue;
    std::string name;
    // One unreadable name fails the whole parse.
    if (!table_string(names, symbol.st_name, &name)) return false;
    exports->push_back(std::move(name));
  }
  return true;
}

}  // namespace

bool parse_module_image(std::span<const uint8_t> file, module_image* image) {
  *image = {};
  Elf64_Ehdr header;
  if (!read_at(file, 0, &header)) return false;
  // Checks the magic, 64-bit class, little-endian data, shared-object type and this machine.
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_type != ET_DYN || header.e_machine != host_machine)
    return false;
  // With e_shnum 0 any e_shstrndx is out of range, so a file with no sections is refused here.
  if (header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum) return false;
  // At most 65535 entries of 64 bytes, so the 64-bit product cannot overflow.
  if (!fits(header.e_shoff, uint64_t(header.e_shnum) * sizeof(Elf64_Shdr), file.size())) return false;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  std::memcpy(sections.data(), file.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
  std::span<const uint8_t> section_names;
  if (!section_bytes(file, sections[header.e_shstrndx], &section_names)) return false;
  bool has_symbols = false;
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_type == SHT_DYNSYM) {
      // A second dynamic symbol table fails the parse; with none, exports stay empty and the parse
      // still succeeds.
      if (has_symbols || !read_exports(file, sections, section, &image->exports)) return false;
      has_symbols = true;
      continue;
    }
    std::string name;
    // Sections whose names cannot be read are skipped, not treated as errors.
    if (section.sh_type == SHT_NULL || !table_string(section_names, section.sh_name, &name)) continue;
    if (name != resource_section_name) continue;
    std::span<const uint8_t> bytes;
    // A later section of the same name fails the parse once resources holds bytes.
    if (!image->resources.empty() || !section_bytes(file, section, &bytes)) return false;
    image->resources.assign(bytes.begin(), bytes.end());
  }
  return true;
}

bool read_module_file(const std::string& path, module_image* image) {
  *image = {};
  // Opened at the end, so tellg gives the file's length.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff length = in.tellg();
  // Empty or oversized files are refused before anything is allocated.
  if (length <= 0 || uint64_t(length) > max_module_file_bytes) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) return false;
  return parse_module_image(bytes, image);
}

bool module_exports(const module_image& image, const char* name) {
  return std::find(image.exports.begin(), image.exports.end(), name) != image.exports.end();
}
