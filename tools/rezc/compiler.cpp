/*
 * Compiles YAML resource sources into one resource file. Each source file is parsed whole, and
 * each of its entries becomes a ResourceRecord plus its data bytes, taken from an explicit
 * 'fields' list or from the template for its type. All sources add to one shared Compiled, so a
 * duplicate type and id is caught even across files. Compiling stops at the first bad entry. The
 * finished map then goes to write_resource_file, whose callback hands out the stored data in map
 * order.
 */
#include "tools/rezc/compiler.h"

#include <filesystem>

#include "toolbox/resources.h"
#include "toolbox/resources/file_format.h"
#include "tools/rezc/mac_roman.h"
#include "tools/rezc/templates.h"

namespace {

struct AttributeName {
  const char* name;
  uint8_t bit;
};
constexpr AttributeName kAttributes[] = {
    {"sysheap", resSysHeap}, {"purgeable", resPurgeable}, {"locked", resLocked},
    {"protected", resProtected}, {"preload", resPreload},
};

// map.types[t].resources[r] and data[t][r] describe the same resource. compile_entry pushes to
// both together, so they stay in step. A type is only added together with its first resource, so
// no type is ever left empty.
struct Compiled {
  ResourceMapRecord map;
  std::vector<std::vector<Bytes>> data;  // per type, per resource, as in the map
};

bool resource_type(Source& source, const YAML::Node& entry, ResType* type) {
  std::string text;
  if (!source.text(entry, "type", &text)) return false;
  // Length is counted after Mac Roman conversion, one byte per character.
  if (text.empty() || text.size() > 4) return source.fail(entry["type"], "a type has one to four characters");
  // Short codes are padded with spaces and then packed with the first character in the high byte:
  // "STR" becomes 'STR ' = 0x53545220.
  text.resize(4, ' ');
  *type = 0;
  for (char c : text) *type = (*type << 8) | uint8_t(c);
  return true;
}

bool attributes(Source& source, const YAML::Node& entry, uint8_t* out) {
  *out = 0;
  const YAML::Node list = entry["attributes"];
  // A missing 'attributes' key means no attribute bits at all.
  if (!list) return true;
  if (!list.IsSequence()) return source.fail(list, "'attributes' wants a list");
  for (const YAML::Node& name : list) {
    const AttributeName* found = find_named(kAttributes, name);
    if (!found) return source.fail(name, "attributes are sysheap, purgeable, locked, protected and preload");
    *out |= found->bit;
  }
  return true;
}

bool compile_entry(Source& source, const YAML::Node& entry, Compiled* compiled) {
  if (!entry.IsMap()) return source.fail(entry, "a resource is a map of its fields");
  ResType type = 0;
  long id = 0;
  ResourceRecord record;
  // The checks run in order and stop at the first failure, so only that field's error is reported.
  if (!resource_type(source, entry, &type) || !source.integer(entry, "id", -32768, 32767, &id) ||
      !source.text_or(entry, "name", "", &record.name) || !attributes(source, entry, &record.attributes))
    return false;
  if (record.name.size() > 255) return source.fail(entry["name"], "a name of more than 255 characters");
  record.id = int16_t(id);

  Bytes data;
  // An explicit 'fields' list wins even when the type has a template. Without either, the entry is
  // rejected.
  if (entry["fields"]) {
    if (!compile_fields(source, entry["fields"], &data)) return false;
  } else if (TemplateProc compile = template_for(type)) {
    if (!compile(source, entry, &data)) return false;
  } else {
    return source.fail(entry, "no template for this type: give its 'fields'");
  }

  auto& types = compiled->map.types;
  size_t t = 0;
  while (t < types.size() && types[t].type != type) ++t;
  if (t == types.size()) {
    types.push_back({type, {}});
    compiled->data.emplace_back();
  }
  // Because Compiled is shared across sources, a repeated id is rejected even when it comes from
  // another file.
  for (const ResourceRecord& other : types[t].resources)
    if (other.id == record.id) return source.fail(entry, "a second resource of this type and id");
  types[t].resources.push_back(record);
  compiled->data[t].push_back(std::move(data));
  return true;
}

bool compile_source(const std::string& path, Compiled* compiled, std::string* error) {
  // The folder is used to find files named inside the source, such as a PICT's image. A bare file
  // name has an empty parent path, so "." is used instead.
  Source source{path, std::filesystem::path(path).parent_path().string(), ""};
  if (source.folder.empty()) source.folder = ".";
  YAML::Node root;
  try {
    root = YAML::LoadFile(path);
  } catch (const YAML::Exception& e) {  // the YAML library reports by exception; nothing else does
    *error = path + ": " + e.what();
    return false;
  }
  // An empty YAML document compiles to no resources and is not an error.
  if (root.IsNull()) return true;
  if (!root.IsSequence()) {
    source.fail(root, "a source is a list of resources");
  } else {
    // After a failing entry, source.error already holds the message. Breaking keeps it as the only
    // reported error.
    for (const YAML::Node& entry : root)
      if (!compile_entry(source, entry, compiled)) break;
  }
  *error = source.error;
  return error->empty();
}

}  // namespace

bool compile_resource_sources(const std::vector<std::string>& sources, const std::string& output, std::string* error) {
  Compiled compiled;
  for (const std::string& path : sources)
    if (!compile_source(path, &compiled, error)) return false;
  // t and r form a cursor over the map. Each call of the callback returns the next resource's
  // bytes in map order, so the data matches only when the resources are requested in that same
  // order.
  size_t t = 0, r = 0;
  auto data = [&](ResType, const ResourceRecord&, std::vector<uint8_t>* bytes) {
    // Moves on to the next type once every resource of the current type has been handed out.
    while (r >= compiled.map.types[t].resources.size()) {
      ++t;
      r = 0;
    }
    *bytes = compiled.data[t][r++];
    return OSErr(noErr);
  };
  if (OSErr err = write_resource_file(output, &compiled.map, data, nullptr)) {
    *error = output + ": cannot be written (error " + std::to_string(err) + ")";
    return false;
  }
  return true;
}
