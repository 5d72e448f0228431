// The resource compiler: YAML resource sources into one resource file.
//
// A source is a list of resources; each has `type` (up to four characters, padded with
// spaces), `id`, an optional `name` and `attributes` (sysheap, purgeable, locked, protected,
// preload), and its data: the fields of its type's template, or `fields` in the generic form.
// resources/README.md shows each template's fields.
#pragma once

#include <string>
#include <vector>

// Compiles the sources into the resource file `output` (written whole, then put in place).
// Returns false with `error` ("file:line: message") when a source is wrong.
bool compile_resource_sources(const std::vector<std::string>& sources, const std::string& output, std::string* error);
