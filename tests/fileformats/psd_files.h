// Photoshop documents laid out byte by byte for the reader's tests and the fuzz seeds: header,
// image resources (resolution, saved paths), the layer section with each layer's channels, and
// the merged image, raw or PackBits coded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Every number is written big-endian, high byte first; psd_put16 keeps only the low 16 bits of v,
// so a negative value cast to uint16 arrives as its two's-complement word.
inline void psd_put16(std::vector<uint8_t>& out, uint32_t v) { out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)}); }
inline void psd_put32(std::vector<uint8_t>& out, uint32_t v) {
  out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}
// Copies exactly four characters, so signatures and blend keys must be four long, like "mul " with
// its trailing space.
inline void psd_put_text(std::vector<uint8_t>& out, const char* text) { out.insert(out.end(), text, text + 4); }

// One row PackBits coded: runs of three or more equal bytes as repeats, the rest as literals.
inline std::vector<uint8_t> psd_pack_row(const uint8_t* row, size_t length) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < length) {
    // run counts the equal bytes starting at i, at most 128, the longest run one repeat header can
    // describe.
    size_t run = 1;
    while (i + run < length && row[i + run] == row[i] && run < 128) ++run;
    if (run >= 3) {
      // The header 257 - run, read as a signed byte, is 1 - run: a run of 3 gives 254 (-2) and one
      // of 128 gives 129 (-127). For the row 5 5 5 1 2 this step writes 254 5, and the literal
      // pass then writes 1 1 2.
      out.push_back(uint8_t(257 - run));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    size_t literal = 0;
    // A literal stops just before any three equal bytes so that they open a repeat on the next
    // pass; a pair of equal bytes stays inside the literal.
    while (i + literal < length && literal < 128) {
      if (i + literal + 2 < length && row[i + literal] == row[i + literal + 1] && row[i + literal] == row[i + literal + 2]) break;
      ++literal;
    }
    // A literal header is its length less one, 0 to 127 for 1 to 128 bytes; literal is at least 1
    // here because fewer than three equal bytes start at i.
    out.push_back(uint8_t(literal - 1));
    out.insert(out.end(), row + i, row + i + literal);
    i += literal;
  }
  return out;
}

// A channel's rows (rows x columns bytes): its compression word, then (PackBits) the byte counts
// and the coded rows, or the rows raw.
inline std::vector<uint8_t> psd_channel_data(const std::vector<uint8_t>& values, int32_t rows, int32_t columns, bool packbits) {
  std::vector<uint8_t> out;
  // The compression word comes first in both forms: 0 for raw rows, 1 for PackBits.
  psd_put16(out, packbits ? 1 : 0);
  if (!packbits) {
    out.insert(out.end(), values.begin(), values.end());
    return out;
  }
  std::vector<uint8_t> coded;
  // Every row's byte count is written before any coded row, so the coded rows gather in their own
  // buffer and are appended after the counts.
  for (int32_t r = 0; r < rows; ++r) {
    const std::vector<uint8_t> row = psd_pack_row(values.data() + size_t(r) * size_t(columns), size_t(columns));
    psd_put16(out, uint32_t(row.size()));
    coded.insert(coded.end(), row.begin(), row.end());
  }
  out.insert(out.end(), coded.begin(), coded.end());
  return out;
}

// id is the channel number: 0 to 2 for the colours, -1 for transparency, -2 for the user mask,
// whose rectangle then sizes its rows.
struct psd_test_channel {
  int16_t id;
  std::vector<uint8_t> values;  // the rows of the layer's rectangle, or of the mask's for -2
};

struct psd_test_layer {
  // The layer's rectangle in document pixels; it may reach off the document, and each colour or -1
  // channel must hold (bottom - top) x (right - left) bytes.
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  std::vector<psd_test_channel> channels;
  const char* blend_key = "norm";
  uint8_t opacity = 255;
  std::string name;
  bool has_mask = false;
  // Used only when has_mask is set: this rectangle sizes the -2 channel, and mask_flags becomes
  // the flag byte of the mask record.
  int32_t mask_top = 0, mask_left = 0, mask_bottom = 0, mask_right = 0;
  uint8_t mask_flags = 0;
  bool packbits = true;
};

struct psd_test_resource {
  int16_t id;
  std::string name;
  std::vector<uint8_t> data;
};

struct psd_test_file {
  // The defaults make an 8 x 8, 8-bit, three-channel file; the reader tests use mode 3 for colour
  // and 1 for grey.
  uint16_t mode = 3;
  uint16_t depth = 8;
  uint16_t channels = 3;
  uint32_t height = 8;
  uint32_t width = 8;
  std::vector<psd_test_resource> resources;
  // Without layer_section the file has an empty layer section and only the merged image;
  // negative_count writes the layer count negated.
  bool layer_section = false;
  bool negative_count = false;
  std::vector<psd_test_layer> layers;
  uint16_t compression = 1;
  std::vector<std::vector<uint8_t>> merged;  // height x width bytes a channel; missing ones are 0
};

inline std::vector<uint8_t> psd_layer_section(const psd_test_file& f) {
  std::vector<uint8_t> info;
  const int16_t count = int16_t(f.layers.size());
  // The count goes out as a 16-bit word, so two layers with negative_count give 0xFFFE.
  psd_put16(info, uint16_t(f.negative_count ? -count : count));
  std::vector<uint8_t> data;
  for (const psd_test_layer& l : f.layers) {
    // Each layer record holds its rectangle, its channel count, then an id and a data length for
    // each channel; that length includes the channel's compression word as well as its rows.
    for (int32_t v : {l.top, l.left, l.bottom, l.right}) psd_put32(info, uint32_t(v));
    psd_put16(info, uint32_t(l.channels.size()));
    std::vector<std::vector<uint8_t>> channel_data;
    for (const psd_test_channel& c : l.channels) {
      const bool mask = c.id == -2;
      // A -2 channel takes its rows and columns from the mask rectangle, every other channel from
      // the layer's.
      const int32_t rows = mask ? l.mask_bottom - l.mask_top : l.bottom - l.top;
      const int32_t columns = mask ? l.mask_right - l.mask_left : l.right - l.left;
      channel_data.push_back(psd_channel_data(c.values, rows, columns, l.packbits));
      psd_put16(info, uint16_t(c.id));
      psd_put32(info, uint32_t(channel_data.back().size()));
    }
    psd_put_text(info, "8BIM");
    psd_put_text(info, l.blend_key);
    // The opacity byte, followed by three zero bytes.
    info.insert(info.end(), {l.opacity, 0, 0, 0});
    std::vector<uint8_t> extra;
    if (l.has_mask) {
      // The mask record is 20 bytes: its rectangle, a zero byte, the flag byte and two pad bytes.
      // Without a mask, only a zero length is written.
      psd_put32(extra, 20);
      for (int32_t v : {l.mask_top, l.mask_left, l.mask_bottom, l.mask_right}) psd_put32(extra, uint32_t(v));
      extra.insert(extra.end(), {0, l.mask_flags, 0, 0});
    } else {
      psd_put32(extra, 0);
    }
    // A zero length for blending ranges, then the name as a length byte and its letters, padded
    // with zeros to a multiple of four counting the length byte: "Top" fills exactly four, and an
    // empty name is padded to four.
    psd_put32(extra, 0);
    const size_t name_start = extra.size();
    extra.push_back(uint8_t(l.name.size()));
    extra.insert(extra.end(), l.name.begin(), l.name.end());
    while ((extra.size() - name_start) % 4) extra.push_back(0);
    psd_put32(info, uint32_t(extra.size()));
    info.insert(info.end(), extra.begin(), extra.end());
    // Channel data is collected in layer order and placed after all the layer records rather than
    // beside each one.
    for (const std::vector<uint8_t>& d : channel_data) data.insert(data.end(), d.begin(), d.end());
  }
  info.insert(info.end(), data.begin(), data.end());
  // The info is padded to an even size before its length is written, so that length covers the pad
  // byte.
  if (info.size() % 2) info.push_back(0);
  std::vector<uint8_t> section;
  psd_put32(section, uint32_t(info.size()));
  section.insert(section.end(), info.begin(), info.end());
  psd_put32(section, 0);  // global layer mask information
  return section;
}

inline std::vector<uint8_t> psd_bytes(const psd_test_file& f) {
  std::vector<uint8_t> out;
  // The 26-byte header: signature, version 1, six reserved zero bytes, then channel count, height,
  // width, depth and mode.
  psd_put_text(out, "8BPS");
  psd_put16(out, 1);
  out.insert(out.end(), 6, 0);
  psd_put16(out, f.channels);
  psd_put32(out, f.height);
  psd_put32(out, f.width);
  psd_put16(out, f.depth);
  psd_put16(out, f.mode);
  psd_put32(out, 0);  // colour-mode data
  std::vector<uint8_t> resources;
  for (const psd_test_resource& r : f.resources) {
    psd_put_text(resources, "8BIM");
    psd_put16(resources, uint16_t(r.id));
    // A resource name is a length byte plus letters, padded so the pair is even: an empty name
    // takes 2 bytes and "Open" takes 6.
    resources.push_back(uint8_t(r.name.size()));
    resources.insert(resources.end(), r.name.begin(), r.name.end());
    if ((r.name.size() + 1) % 2) resources.push_back(0);
    psd_put32(resources, uint32_t(r.data.size()));
    resources.insert(resources.end(), r.data.begin(), r.data.end());
    // Odd data gets one pad byte, which the size written above does not count.
    if (r.data.size() % 2) resources.push_back(0);
  }
  psd_put32(out, uint32_t(resources.size()));
  out.insert(out.end(), resources.begin(), resources.end());
  if (f.layer_section) {
    const std::vector<uint8_t> section = psd_layer_section(f);
    psd_put32(out, uint32_t(section.size()));
    out.insert(out.end(), section.begin(), section.end());
  } else {
    psd_put32(out, 0);
  }
  psd_put16(out, f.compression);
  // merged is copied and fitted to the channel count: missing channels become zero planes, extra
  // ones are dropped and short ones are zero-filled.
  const size_t plane = size_t(f.height) * f.width;
  std::vector<std::vector<uint8_t>> channels = f.merged;
  channels.resize(f.channels);
  for (std::vector<uint8_t>& c : channels) c.resize(plane, 0);
  // Any compression word other than 1, including ones the reader refuses, is followed by the raw
  // planes.
  if (f.compression != 1) {
    for (const std::vector<uint8_t>& c : channels) out.insert(out.end(), c.begin(), c.end());
    return out;
  }
  std::vector<uint8_t> coded;
  // The counts for every row of every channel come first, then all the coded rows: an 8 x 8
  // three-channel file has 24 counts, 48 bytes, before its data.
  for (const std::vector<uint8_t>& c : channels) {
    for (uint32_t y = 0; y < f.height; ++y) {
      const std::vector<uint8_t> row = psd_pack_row(c.data() + size_t(y) * f.width, f.width);
      psd_put16(out, uint32_t(row.size()));
      coded.insert(coded.end(), row.begin(), row.end());
    }
  }
  out.insert(out.end(), coded.begin(), coded.end());
  return out;
}

// The resolution resource: horizontal and vertical 16.16 pixels per unit, in that unit.
inline psd_test_resource psd_resolution(uint32_t resolution, uint16_t unit) {
  // Each resolution is 16.16 fixed, so 0x012C0000 is 300 per unit; the unit and then a word of 1
  // follow each of the two values.
  psd_test_resource r{1005, "", {}};
  psd_put32(r.data, resolution);
  psd_put16(r.data, unit);
  psd_put16(r.data, 1);
  psd_put32(r.data, resolution);
  psd_put16(r.data, unit);
  psd_put16(r.data, 1);
  return r;
}

// A saved path of subpaths: each closed or open, with its anchors in pixels (x, y) and the
// controls on the anchors (straight segments), in an image of height x width.
struct psd_test_subpath {
  // closed chooses the selectors of the subpath's records, and linked those of its knots;
  // psd_path_data turns both into selectors.
  bool closed;
  std::vector<std::pair<double, double>> anchors;
  bool linked = true;
};

inline std::vector<uint8_t> psd_path_data(const std::vector<psd_test_subpath>& subpaths, uint32_t height, uint32_t width) {
  std::vector<uint8_t> out;
  // Every record is 26 bytes, a selector and 24 bytes after it; the cut and patch cases in the
  // reader tests count on that size.
  auto record = [&](uint16_t selector) {
    psd_put16(out, selector);
    return out.size();
  };
  record(6);  // the fill rule record, passed over
  out.resize(out.size() + 24, 0);
  for (const psd_test_subpath& s : subpaths) {
    // A subpath opens with a length record: selector 0 if closed or 3 if open, then the knot count
    // and 22 zero bytes.
    record(s.closed ? 0 : 3);
    psd_put16(out, uint32_t(s.anchors.size()));
    out.resize(out.size() + 22, 0);
    for (const auto& [x, y] : s.anchors) {
      // Knot selectors are 1 or 2 in a closed subpath and 4 or 5 in an open one, the lower number
      // when linked.
      record(s.closed ? (s.linked ? 1 : 2) : (s.linked ? 4 : 5));
      for (int point = 0; point < 3; ++point) {
        // All three points of a knot are the anchor itself, written y then x, each as a fraction
        // of the height or width in 8.24 fixed. For example, x 190 of width 200 is 0.95 x
        // 16,777,216, truncated to 15,938,355, and 24,000 of width 200 gives 2,013,265,920.
        psd_put32(out, uint32_t(int32_t(y / height * 16777216.0)));
        psd_put32(out, uint32_t(int32_t(x / width * 16777216.0)));
      }
    }
  }
  return out;
}
