// The program's libraries as their CMakeLists declare them (each folder a library, with the
// libraries it depends on) held against the includes of the sources: every include that
// crosses from one library into another follows a declared dependency, directly or through
// others, and no library depends on itself through others.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// TARNWICK_SOURCE_DIR is a string literal supplied by the build; every path below is taken
// relative to it.
const fs::path source_root = TARNWICK_SOURCE_DIR;

// folder is empty for a library declared in the root CMakeLists.txt, and such a library owns no
// file. excluded holds EXCLUDE patterns, searched in the file path with a leading slash added.
// depends holds names, including ones that are no library of the program.
struct library {
  std::string folder;  // relative to the source root, no trailing slash
  std::vector<std::regex> excluded;
  std::set<std::string> depends;
};

std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Splits on any whitespace, so arguments spread over several CMake lines come out as single words.
std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The folders that hold no library of the program.
bool outside_the_program(const fs::path& relative) {
  // Only the first component counts: "tools/x" and "build-debug/y" are outside, but "shell/tools"
  // is not.
  const std::string first = relative.begin()->string();
  return first == "tests" || first == "tools" || first == "bench" || first == "app" || first.starts_with("build") ||
         first.starts_with(".");
}

// tarnwick_library(NAME [DEPENDS ...] [EXCLUDE ...]), add_library(NAME STATIC ...) and the public
// links of target_link_libraries, from every CMakeLists.txt of the program.
std::map<std::string, library> declared_libraries() {
  std::map<std::string, library> libraries;
  std::vector<std::pair<std::string, std::string>> public_links;
  const std::regex tarnwick_library(R"(tarnwick_library\(([^)]*)\))");
  const std::regex plain_library(R"(add_library\((\w+) STATIC)");
  const std::regex links(R"(target_link_libraries\((\w+) PUBLIC([^)]*)\))");
  // Directories outside the program are pruned, so their CMakeLists.txt files and sources are
  // never read.
  for (auto it = fs::recursive_directory_iterator(source_root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path relative = fs::relative(it->path(), source_root);
    if (it->is_directory() && outside_the_program(relative)) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->path().filename() != "CMakeLists.txt") continue;
    const std::string folder = relative.parent_path().generic_string();
    const std::string text = read_text(it->path());
    // The argument list ends at the first ')'. The first word is the name, and later words go to
    // DEPENDS or EXCLUDE according to the last keyword seen; words before any keyword are dropped.
    for (std::sregex_iterator m(text.begin(), text.end(), tarnwick_library), end; m != end; ++m) {
      const std::vector<std::string> words = words_of((*m)[1]);
      library& lib = libraries[words[0]];
      lib.folder = folder;
      std::string part;
      for (size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "DEPENDS" || words[i] == "EXCLUDE") {
          part = words[i];
        } else if (part == "DEPENDS") {
          lib.depends.insert(words[i]);
        } else if (part == "EXCLUDE") {
          std::string pattern = words[i];
          // A quoted pattern loses its first and last characters, so "/gen/" in quotes becomes
          // /gen/.
          if (pattern.size() > 1 && pattern.front() == '"') pattern = pattern.substr(1, pattern.size() - 2);
          lib.excluded.emplace_back(pattern);
        }
      }
    }
    // A plain static library only gets a folder here; its dependencies come from its public links.
    for (std::sregex_iterator m(text.begin(), text.end(), plain_library), end; m != end; ++m)
      libraries[(*m)[1]].folder = folder;
    for (std::sregex_iterator m(text.begin(), text.end(), links), end; m != end; ++m)
      for (const std::string& word : words_of((*m)[2])) {
        // Only the words between PUBLIC and the next PRIVATE or INTERFACE are public links. A name
        // with :: is an imported target, never a library of the program.
        if (word == "PRIVATE" || word == "INTERFACE") break;
        if (word.find("::") == std::string::npos) public_links.emplace_back((*m)[1], word);
      }
  }
  // Links are applied only after every file is read, so a link read before its library's
  // declaration still counts. Links of undeclared targets are dropped rather than creating a
  // library with no folder.
  for (const auto& [name, dependency] : public_links)
    if (libraries.count(name)) libraries[name].depends.insert(dependency);
  return libraries;
}

// The library whose folder holds the file most closely and does not leave it out.
std::string owner_of(const std::map<std::string, library>& libraries, const std::string& path) {
  std::string owner;
  size_t longest = 0;
  for (const auto& [name, lib] : libraries) {
    // The longest folder that prefixes the path wins. "shell/menus/menu_commands.cpp" matches both
    // shell and shell/menus, and the 11-character folder beats the 5-character one. On equal
    // lengths, the name first in map order keeps the file.
    if (lib.folder.empty() || !path.starts_with(lib.folder + "/") || lib.folder.size() <= longest) continue;
    bool left_out = false;
    for (const std::regex& pattern : lib.excluded) left_out |= std::regex_search("/" + path, pattern);
    // An excluded file falls through to a shorter enclosing library, if there is one.
    if (left_out) continue;
    owner = name;
    longest = lib.folder.size();
  }
  return owner;
}

// Depth-first walk over depends. from itself is in the result only when a cycle leads back to it.
// Names with no library entry are kept but not expanded.
std::set<std::string> reachable(const std::map<std::string, library>& libraries, const std::string& from) {
  std::set<std::string> seen;
  std::vector<std::string> next{from};
  while (!next.empty()) {
    const std::string name = next.back();
    next.pop_back();
    const auto lib = libraries.find(name);
    if (lib == libraries.end()) continue;
    for (const std::string& dependency : lib->second.depends)
      if (seen.insert(dependency).second) next.push_back(dependency);
  }
  return seen;
}

struct include_edge {
  std::string from, to, file, included;
};

std::vector<include_edge> crossing_includes(const std::map<std::string, library>& libraries) {
  std::vector<include_edge> edges;
  // Only quoted includes match, so headers in angle brackets never form edges. The included path
  // is resolved as relative to the source root.
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  for (auto it = fs::recursive_directory_iterator(source_root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path relative = fs::relative(it->path(), source_root);
    if (it->is_directory() && outside_the_program(relative)) {
      it.disable_recursion_pending();
      continue;
    }
    const std::string extension = it->path().extension().string();
    if (extension != ".cpp" && extension != ".h") continue;
    const std::string file = relative.generic_string();
    const std::string from = owner_of(libraries, file);
    // A file that no library owns contributes no edges.
    if (from.empty()) continue;
    std::ifstream in(it->path());
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
      if (!std::regex_search(line, m, include)) continue;
      const std::string to = owner_of(libraries, m[1]);
      // Includes that resolve to no library, or to the including file's own library, are not
      // edges.
      if (!to.empty() && to != from) edges.push_back({from, to, file, m[1]});
    }
  }
  return edges;
}

TEST(LibraryGraph, TheLibrariesAreFound) {
  const auto libraries = declared_libraries();
  for (const char* name : {"toolbox", "shell", "shell_menus", "shell_startup", "imagestore", "brush", "effects"})
    EXPECT_TRUE(libraries.count(name)) << name;
  EXPECT_EQ(owner_of(libraries, "shell/menus/menu_commands.cpp"), "shell_menus");
  EXPECT_EQ(owner_of(libraries, "shell/rings.h"), "shell");
  EXPECT_EQ(owner_of(libraries, "imagestore/windows/documents.cpp"), "document_windows");
  EXPECT_EQ(owner_of(libraries, "toolbox/memory.h"), "toolbox");
}

TEST(LibraryGraph, NoLibraryDependsOnItself) {
  const auto libraries = declared_libraries();
  for (const auto& [name, lib] : libraries) {
    // Only libraries on a cycle get past this. The message then names each direct dependency from
    // which the library can be reached again.
    if (!reachable(libraries, name).count(name)) continue;
    std::string circle;
    for (const std::string& dependency : lib.depends)
      if (reachable(libraries, dependency).count(name)) circle += " " + dependency;
    ADD_FAILURE() << name << " depends on itself through" << circle;
  }
}

TEST(LibraryGraph, EveryIncludeAcrossLibrariesFollowsADeclaredDependency) {
  const auto libraries = declared_libraries();
  std::map<std::string, std::set<std::string>> reach;
  for (const include_edge& edge : crossing_includes(libraries)) {
    // Each library's reachable set is computed once and reused for all of its edges.
    if (!reach.count(edge.from)) reach[edge.from] = reachable(libraries, edge.from);
    EXPECT_TRUE(reach[edge.from].count(edge.to))
        << edge.file << " includes " << edge.included << ": " << edge.from << " does not depend on " << edge.to;
  }
}

}  // namespace
