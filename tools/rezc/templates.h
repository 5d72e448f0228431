// Templates: each standard resource type's data built from its YAML entry in the toolbox's
// documented binary layout, big-endian. Each returns false with the source's error set.
#pragma once

#include "tools/rezc/source.h"

using TemplateProc = bool (*)(Source& source, const YAML::Node& entry, Bytes* out);

// The template of a standard type, or nullptr.
TemplateProc template_for(ResType type);

// The generic form of the program's own types: `fields`, a list of one-key maps (byte, int16,
// int32, fixed, fract, pstring, string, hex), each with one value or a list of them.
bool compile_fields(Source& source, const YAML::Node& fields, Bytes* out);

bool compile_str(Source& source, const YAML::Node& entry, Bytes* out);
bool compile_str_list(Source& source, const YAML::Node& entry, Bytes* out);
bool compile_menu(Source& source, const YAML::Node& entry, Bytes* out);
bool compile_dlog(Source& source, const YAML::Node& entry, Bytes* out);
bool compile_alrt(Source& source, const YAML::Node& entry, Bytes* out);
bool compile_wind(Source& source, const YAML::Node& entry, Bytes* out);
bool compile_ditl(Source& source, const YAML::Node& entry, Bytes* out);
bool compile_cntl(Source& source, const YAML::Node& entry, Bytes* out);
bool compile_curs(Source& source, const YAML::Node& entry, Bytes* out);
bool compile_color_cursor(Source& source, const YAML::Node& entry, Bytes* out);
bool compile_icon(Source& source, const YAML::Node& entry, Bytes* out);
bool compile_icon_list(Source& source, const YAML::Node& entry, Bytes* out);
bool compile_pattern(Source& source, const YAML::Node& entry, Bytes* out);
bool compile_pattern_list(Source& source, const YAML::Node& entry, Bytes* out);
bool compile_pict(Source& source, const YAML::Node& entry, Bytes* out);
