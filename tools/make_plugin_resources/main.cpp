// Writes the ".plugin_resources" section of a plug-in module: its property list ("PIPL" 16000,
// or the id given) from the properties given as key=value, in their order (kind, name,
// category, version, entry), with rsrc=NAME the module's resource file name ("rsrc" 1985), and
// with old_style=TYPE,ID,NAME,CATEGORY,SIGNATURE the older pair of resources of a filter,
// acquire or export entry (plugins/photoshop/ps_old_style_resources.h) instead of a property
// list. The build adds the section to the module with objcopy.
//
// usage: make_plugin_resources OUTPUT [kind=CODE] [name=TEXT] [category=TEXT] [version=N]
//                              [entry=NAME] [id=N] [rsrc=NAME] [old_style=...]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/modules/plugin_resources.h"
#include "plugins/photoshop/ps_old_style_resources.h"
#include "plugins/pipl.h"

namespace {

uint32_t code_of(const std::string& text) {
  uint32_t code = 0;
  for (size_t i = 0; i < 4; ++i) code = code << 8 | uint8_t(i < text.size() ? text[i] : ' ');
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_plugin_resources OUTPUT [key=value ...]\n");
    return 1;
  }
  std::vector<pipl_property> properties;
  std::vector<plugin_resource> resources;
  int32_t pipl_id = pipl_resource_id;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    const size_t equals = argument.find('=');
    if (equals == std::string::npos) {
      std::fprintf(stderr, "make_plugin_resources: %s is not key=value\n", argv[i]);
      return 1;
    }
    const std::string key = argument.substr(0, equals), value = argument.substr(equals + 1);
    if (key == "kind") {
      properties.push_back(pipl_word(code_of("kind"), code_of(value)));
    } else if (key == "name") {
      properties.push_back(pipl_pstring(code_of("name"), value));
    } else if (key == "category") {
      properties.push_back(pipl_pstring(code_of("catg"), value));
    } else if (key == "version") {
      properties.push_back(pipl_word(code_of("vers"), uint32_t(std::strtoul(value.c_str(), nullptr, 0))));
    } else if (key == "entry") {
      properties.push_back(pipl_cstring(code_of("wx86"), value));
    } else if (key == "id") {
      pipl_id = int32_t(std::strtol(value.c_str(), nullptr, 0));
    } else if (key == "old_style") {
      std::vector<std::string> fields;
      for (size_t start = 0;;) {
        const size_t comma = value.find(',', start);
        fields.push_back(value.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      if (fields.size() != 5) {
        std::fprintf(stderr, "make_plugin_resources: old_style=TYPE,ID,NAME,CATEGORY,SIGNATURE\n");
        return 1;
      }
      for (plugin_resource& resource : write_old_style_resources(
               fields[0], int16_t(std::strtol(fields[1].c_str(), nullptr, 0)), fields[2], fields[3], code_of(fields[4])))
        resources.push_back(std::move(resource));
    } else if (key == "rsrc") {
      std::vector<uint8_t> name(value.begin(), value.end());
      name.push_back(0);
      resources.push_back({"rsrc", 1985, "", name});
    } else {
      std::fprintf(stderr, "make_plugin_resources: unknown key %s\n", key.c_str());
      return 1;
    }
  }
  if (!properties.empty()) resources.insert(resources.begin(), {"PIPL", pipl_id, "", write_pipl(properties)});
  const std::vector<uint8_t> section = write_plugin_resources(resources);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(section.data()), std::streamsize(section.size()));
  return out ? 0 : 1;
}
