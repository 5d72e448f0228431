// Playing pictures: the opcodes of versions 1 and 2, mapped from the picture's frame onto the
// destination and drawn through the port's bottleneck procedures.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "toolbox/memory.h"
#include "toolbox/quickdraw/copybits.h"
#include "toolbox/quickdraw/geometry.h"
#include "toolbox/quickdraw/pen.h"
#include "toolbox/quickdraw/pictures/picture_dib.h"
#include "toolbox/quickdraw/pictures/picture_pixels.h"
#include "toolbox/quickdraw/pictures/picture_reader.h"
#include "toolbox/quickdraw/pictures/picture_regions.h"
#include "toolbox/quickdraw/pictures/picture_state.h"
#include "toolbox/quickdraw/pictures/pictures.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/quickdraw/regions.h"
#include "toolbox/quickdraw/scan.h"
#include "toolbox/quickdraw/transfer.h"

namespace {
// The picture StdGetPic reads: the one playing from its handle.
struct memory_source {
  // Byte offset into pic's handle of the next byte StdGetPic hands out. DrawPicture starts it just
  // past the Picture record.
  PicHandle pic;
  size_t at;
};
// The source StdGetPic reads from. DrawPicture saves it before playing and restores it afterwards,
// so a picture drawn while another plays, for instance from a comment procedure, leaves the outer
// one's position where it was.
memory_source playing = {nullptr, 0};

// What playing changes in the port, put back afterwards.
struct port_state {
  // PenState holds the pen's location, size, mode and pattern. The clip is not saved here:
  // DrawPicture copies it on its own.
  PenState pen;
  int16_t tx_font, tx_mode, tx_size;
  Style tx_face;
  Fixed sp_extra;
  int16_t ch_extra, pn_loc_h_frac;
  RGBColor fg, bk;
  int32_t fg_color, bk_color;
  Pattern bk_pat, fill_pat;
};

port_state save_state(GrafPtr port) {
  port_state s;
  GetPenState(&s.pen);
  s.tx_font = port->txFont, s.tx_mode = port->txMode, s.tx_size = port->txSize, s.tx_face = port->txFace;
  s.sp_extra = port->spExtra, s.ch_extra = port->chExtra, s.pn_loc_h_frac = port->pnLocHFrac;
  s.fg = port->rgbFgColor, s.bk = port->rgbBkColor, s.fg_color = port->fgColor, s.bk_color = port->bkColor;
  s.bk_pat = port->bkPat, s.fill_pat = port->fillPat;
  return s;
}

void restore_state(GrafPtr port, const port_state& s) {
  SetPenState(&s.pen);
  port->txFont = s.tx_font, port->txMode = s.tx_mode, port->txSize = s.tx_size, port->txFace = s.tx_face;
  port->spExtra = s.sp_extra, port->chExtra = s.ch_extra, port->pnLocHFrac = s.pn_loc_h_frac;
  port->rgbFgColor = s.fg, port->rgbBkColor = s.bk, port->fgColor = s.fg_color, port->bkColor = s.bk_color;
  port->bkPat = s.bk_pat, port->fillPat = s.fill_pat;
}

// Sets the state every picture starts from. The pen's location and pnLocHFrac keep the port's
// values. The old-style colours are reset to black on white next to the RGB ones.
void start_state(GrafPtr port) {
  const picture_state& s = picture_start_state;
  port->pnSize = s.pen_size, port->pnMode = s.pen_mode, port->pnPat = s.pen_pat;
  port->fillPat = s.fill_pat, port->bkPat = s.bk_pat;
  port->rgbFgColor = s.fg, port->rgbBkColor = s.bk, port->fgColor = blackColor, port->bkColor = whiteColor;
  port->txFont = s.tx_font, port->txFace = s.tx_face, port->txMode = s.tx_mode, port->txSize = s.tx_size;
  port->spExtra = 0, port->chExtra = 0;
}

struct player {
  GrafPtr port;
  QDProcs procs;
  picture_reader in;
  int version;
  // Changed during play by the origin opcode, which offsets it. An extended version 2 header
  // replaces it with the header's own rectangle.
  Rect frame;  // the picture's coordinates that map onto dst
  Rect dst;
  RgnHandle port_clip;  // the port's clip before playing, which the picture's clips stay within
  // Kept in the picture's coordinates, so that every same-region form maps a fresh copy of it.
  RgnHandle shape;      // the last region drawn, for the same-region opcodes
  Point pen;            // in the picture's coordinates
  Point text_at;
  Point oval_size;
  // Both start at {1, 1}. The text-ratio opcode replaces them only when all four parts are
  // positive, so neither can hold a zero.
  Point text_numer, text_denom;  // a text ratio of the picture's own
  Rect last_rect;
  // Memory failures and errors from procedures. Damaged data is tracked apart, by in.damaged.
  OSErr error;

  Point map(Point p) const {
    MapPt(&p, &frame, &dst);
    return p;
  }
  Rect map(Rect r) const {
    MapRect(&r, &frame, &dst);
    return r;
  }
  // Scales a size (pen size, oval size) by the ratio of the two rectangles without moving it by
  // their origins.
  Point scale(Point p) const {
    ScalePt(&p, &frame, &dst);
    return p;
  }
};

// Maps a region from the frame onto dst, holding the result within the coordinates a region
// has (the wide-open clip doubled does not wrap round).
void map_region(const player& p, RgnHandle rgn) {
  // Maps one coordinate. With frame 0..100 and dst 0..200, v = 50 gives 0 + floor(50 * 200 / 100)
  // = 100. Flooring rounds negatives down: v = -1 at half scale gives -1. An empty source extent
  // leaves v as it is.
  auto line = [](int v, int from_origin, int from_extent, int to_origin, int to_extent) {
    if (from_extent == 0) return v;
    double mapped = to_origin + std::floor(double(v - from_origin) * to_extent / from_extent);
    return int(std::clamp(mapped, -32767.0, 32767.0));
  };
  const Rect &f = p.frame, &d = p.dst;
  int count = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(rgn_shape(rgn), &count);
  std::vector<pixman_box32_t> mapped;
  for (int i = 0; i < count; ++i)
    mapped.push_back({line(boxes[i].x1, f.left, f.right - f.left, d.left, d.right - d.left),
                      line(boxes[i].y1, f.top, f.bottom - f.top, d.top, d.bottom - d.top),
                      line(boxes[i].x2, f.left, f.right - f.left, d.left, d.right - d.left),
                      line(boxes[i].y2, f.top, f.bottom - f.top, d.top, d.bottom - d.top)});
  // The shape is rebuilt from the mapped boxes, and rgn_shape_changed is told so that the handle's
  // own data follows it.
  pixman_region32_fini(rgn_shape(rgn));
  pixman_region32_init_rects(rgn_shape(rgn), mapped.data(), int(mapped.size()));
  rgn_shape_changed(rgn);
}

bool read_pattern(picture_reader& in, Pattern* pat) { return in.read(pat->pat, 8); }

// A pixel pattern: its black-and-white pattern is drawn; the colour image is read past.
bool read_pix_pattern(picture_reader& in, Pattern* pat) {
  int16_t type = in.s16();
  if (!read_pattern(in, pat)) return false;
  // Type 2 is followed by six bytes of colour, which are read past. Any type other than 1 or 2
  // marks the data damaged.
  if (type == 2) return in.skip(6);  // a dither pattern's colour
  if (type != 1) return in.fail();
  picture_pixmap header;
  PixMap image;
  if (!read_pixmap_header(in, false, &header)) return false;
  // No rows are wanted, so the colour image's rows are only read past by their counts. The
  // black-and-white pattern read above is what gets drawn.
  OSErr err = read_pixel_rows(in, header, false, {0, 0}, &image);
  free_picture_image(&image);
  return err == noErr;
}

void set_clip(player& p, const std::vector<uint8_t>& record) {
  // The record is decoded into p.shape and mapped onto dst. It is then intersected with the clip
  // the port had before playing, so a picture's clip can narrow the caller's clip but never widen
  // it.
  if (!region_decode(record.data(), record.size(), rgn_shape(p.shape))) {
    p.in.fail();
    return;
  }
  rgn_shape_changed(p.shape);
  map_region(p, p.shape);
  SectRgn(p.shape, p.port_clip, p.port->clipRgn);
}

void draw_line(player& p, Point from, Point to) {
  // The pen is placed at the mapped start before lineProc draws to the mapped end. It is then set
  // to the end explicitly, whatever the procedure did to it. p.pen stays in picture coordinates
  // for the line-from opcodes.
  p.port->pnLoc = p.map(from);
  p.procs.lineProc(p.map(to));
  p.port->pnLoc = p.map(to);
  p.pen = to;
}

void draw_text(player& p, int count) {
  // A count is a single byte, at most 255, so this buffer always holds it.
  unsigned char text[256];
  if (!p.in.read(text, size_t(count))) return;
  Point at = p.map(p.text_at);
  p.port->pnLoc = at;
  // Points are {v, h}. Each ratio is the destination size times the picture's own ratio, over the
  // frame size times it. For a frame 100 wide drawn 200 wide at a ratio of 1:1, numer.h = 200 and
  // denom.h = 100, so text is drawn twice as wide.
  Point numer = {int16_t(p.dst.bottom - p.dst.top), int16_t(p.dst.right - p.dst.left)};
  Point denom = {int16_t(p.frame.bottom - p.frame.top), int16_t(p.frame.right - p.frame.left)};
  numer = {int16_t(numer.v * p.text_numer.v), int16_t(numer.h * p.text_numer.h)};
  denom = {int16_t(denom.v * p.text_denom.v), int16_t(denom.h * p.text_denom.h)};
  p.procs.textProc(int16_t(count), text, numer, denom);
}

void draw_shape(player& p, int kind, GrafVerb verb, const Rect& r, int16_t start_angle = 0, int16_t arc_angle = 0) {
  // Stored unmapped, because the same-shape forms map it again.
  p.last_rect = r;
  Rect mapped = p.map(r);
  switch (kind) {
    case op_rect: p.procs.rectProc(verb, &mapped); break;
    case op_rrect: {
      Point oval = p.scale(p.oval_size);
      p.procs.rRectProc(verb, &mapped, oval.h, oval.v);
      break;
    }
    case op_oval: p.procs.ovalProc(verb, &mapped); break;
    // Everything that is not a rect, round rect or oval is an arc here.
    default: p.procs.arcProc(verb, &mapped, start_angle, arc_angle); break;
  }
}

void draw_poly(player& p, GrafVerb verb, const std::vector<uint8_t>& record) {
  // The record is a 2-byte size and an 8-byte bounding box, then 4 bytes per point.
  // read_sized_record has already checked for at least 10 bytes. A 22-byte record gives 3 points;
  // trailing odd bytes are dropped, and polySize is rebuilt from the count.
  size_t count = (record.size() - 10) / 4;
  auto poly = reinterpret_cast<PolyHandle>(NewHandle(Size(offsetof(MacPolygon, polyPoints) + count * sizeof(Point))));
  if (!poly) {
    p.error = noMemForPictPlaybackErr;
    return;
  }
  (**poly).polySize = int16_t(10 + 4 * count);
  (**poly).polyBBox = get_rect(record.data() + 2);
  for (size_t i = 0; i < count; ++i)
    (**poly).polyPoints[i] = {get16(record.data() + 10 + 4 * i), get16(record.data() + 12 + 4 * i)};
  MapPoly(poly, &p.frame, &p.dst);
  p.procs.polyProc(verb, poly);
  DisposeHandle(reinterpret_cast<Handle>(poly));
}

void draw_rgn(player& p, GrafVerb verb, const std::vector<uint8_t>* record) {
  // A null record is the same-region form, which redraws p.shape as it was last decoded.
  if (record) {
    if (!region_decode(record->data(), record->size(), rgn_shape(p.shape))) {
      p.in.fail();
      return;
    }
    rgn_shape_changed(p.shape);
  }
  RgnHandle mapped = NewRgn();
  if (!mapped) {
    p.error = noMemForPictPlaybackErr;
    return;
  }
  // A copy is mapped, so that p.shape keeps the picture's coordinates for the next same-region
  // form.
  CopyRgn(p.shape, mapped);
  map_region(p, mapped);
  p.procs.rgnProc(verb, mapped);
  DisposeRgn(mapped);
}

// The rows of a bits opcode's image that its drawing can reach, with src and dst narrowed to
// them: only the rows within the port's clip and visible regions when the image is copied row
// for row through the standard procedure and no picture is recorded (a picture band drawn
// into a tall image then unpacks its own rows only); every row otherwise.
picture_rows rows_drawn(const player& p, const Rect& bounds, Rect* src, Rect* dst) {
  const int height = bounds.bottom - bounds.top;
  const picture_rows every = {0, height};
  if (p.procs.bitsProc != StdBits || p.port->picSave != nullptr) return every;
  // When the copy scales vertically, source rows no longer match destination rows one for one.
  if (src->bottom - src->top != dst->bottom - dst->top) return every;
  qd_region reached(*dst);
  port_clip_shape(p.port, &reached, &reached);
  const pixman_box32_t* box = pixman_region32_extents(&reached);
  // With src.top = 100 and dst.top = 20 the offset is 80. A clip reaching destination rows 30..50
  // then keeps source rows 110..130, which are returned relative to bounds.top.
  const int offset = src->top - dst->top;  // from destination rows to source rows
  int first = std::max<int>(src->top, box->y1 + offset), last = std::min<int>(src->bottom, box->y2 + offset);
  first = std::max<int>(first, bounds.top);
  last = std::min<int>(last, bounds.bottom);
  // {0, 0} keeps no rows. draw_bits then reads the image past and draws nothing.
  if (pixman_region32_not_empty(&reached) == 0 || first >= last) return {0, 0};
  src->top = int16_t(first), src->bottom = int16_t(last);
  dst->top = int16_t(first - offset), dst->bottom = int16_t(last - offset);
  return {first - bounds.top, last - bounds.top};
}

void draw_bits(player& p, int opcode) {
  bool direct = opcode == op_direct_bits_rect || opcode == op_direct_bits_rgn;
  // The region forms among these opcodes are the odd-numbered ones.
  bool with_mask = opcode & 1;
  picture_pixmap header;
  if (!read_pixmap_header(p.in, direct, &header)) return;
  // These fields come in this order in the data: header, src, dst and mode, then the mask record,
  // then the rows.
  Rect src = p.in.rect(), dst = p.in.rect();
  int16_t mode = p.in.s16();
  RgnHandle mask = nullptr;
  if (with_mask) {
    std::vector<uint8_t> record;
    if (!read_sized_record(p.in, 10, &record)) return;
    mask = NewRgn();
    if (!mask) {
      p.error = noMemForPictPlaybackErr;
      return;
    }
    // A region that fails to decode marks the reader damaged. The rows are then not read, and err
    // becomes pictureDataErr below.
    if (!region_decode(record.data(), record.size(), rgn_shape(mask))) p.in.fail();
    rgn_shape_changed(mask);
    map_region(p, mask);
  }
  PixMap image;
  bool plain = opcode == op_bits_rect || opcode == op_bits_rgn;
  Rect mapped = p.map(dst);
  // Worked out before the rows are read, so that only the rows drawing can reach are unpacked.
  const picture_rows wanted = rows_drawn(p, header.bounds, &src, &mapped);
  OSErr err = p.in.damaged ? OSErr(pictureDataErr) : read_pixel_rows(p.in, header, plain, wanted, &image);
  if (err == noErr) {
    if (wanted.first < wanted.last)
      p.procs.bitsProc(reinterpret_cast<const BitMap*>(&image), &src, &mapped, mode, mask);
    free_picture_image(&image);
  } else if (err != pictureDataErr) {
    p.error = err;
  }
  DisposeRgn(mask);
}

void comment(player& p, bool long_form) {
  int16_t kind = p.in.s16();
  if (!long_form) {
    // A short comment carries only its kind. The procedure is called only when that kind was read
    // whole.
    if (!p.in.damaged) p.procs.commentProc(kind, 0, nullptr);
    return;
  }
  // The size is read as unsigned, so a long comment may hold up to 65535 bytes.
  uint16_t size = uint16_t(p.in.s16());
  Handle data = NewHandle(size);
  if (!data) {
    p.error = noMemForPictPlaybackErr;
    return;
  }
  if (p.in.read(*data, size)) p.procs.commentProc(kind, int16_t(size), data);
  DisposeHandle(data);
}

// Reads past the data of an opcode that is not drawn. False for one no picture may hold.
bool skip_unknown(player& p, int op) {
  picture_reader& in = p.in;
  // Version 1 pictures hold no opcodes beyond those play draws, so any other one means damage.
  if (p.version == 1) return in.fail();
  if (op == 0x17 || op == 0x18 || op == 0x19 || op == 0x1C || op == 0x1E) return true;
  if (op == 0x1D || op == 0x1F) return in.skip(6);
  if ((op >= 0x24 && op <= 0x27) || (op >= 0x2C && op <= 0x2F) || (op >= 0x92 && op <= 0x97) ||
      (op >= 0x9C && op <= 0x9F) || (op >= 0xA2 && op <= 0xAF))
    return in.skip(uint16_t(in.s16()));
  if (op >= 0xB0 && op <= 0xCF) return true;
  if (op >= 0xD0 && op <= 0xFE) return in.skip(uint32_t(in.s32()));
  // These opcodes carry twice their high byte in data bytes: 0x0300 is followed by 6 bytes.
  if (op >= 0x100 && op <= 0x7FFF) return in.skip(size_t(op >> 8) * 2);
  if (op >= 0x8000 && op <= 0x80FF) return true;
  if (op >= 0x8100) {
    uint32_t length = uint32_t(in.s32());
    // Through a port's own procedure the picture's end is not known: an absurd length is damage.
    if (in.get && length > (64u << 20)) return in.fail();
    return in.skip(length);
  }
  // The reserved forms among the shapes: a shape's data, drawn by nobody.
  int kind = op & 0xF8;
  if (kind & 8) return kind == 0x68 ? in.skip(4) : true;  // the same-shape forms: an arc's angles
  // Rectangle, round rectangle and oval: one 8-byte rectangle.
  if (kind == 0x30 || kind == 0x40 || kind == 0x50) return in.skip(8);
  if (kind == 0x60) return in.skip(12);
  std::vector<uint8_t> record;
  // Polygon and region: a record that leads with its own size.
  if (kind == 0x70 || kind == 0x80) return read_sized_record(in, 10, &record);
  return true;
}

// One opcode. False when playing stops.
bool play(player& p, int op) {
  picture_reader& in = p.in;
  GrafPtr port = p.port;
  std::vector<uint8_t> record;
  switch (op) {
    case op_nop: return true;
    case op_clip:
      if (read_sized_record(in, 10, &record)) set_clip(p, record);
      break;
    case op_bk_pat: read_pattern(in, &port->bkPat); break;
    case op_tx_font: port->txFont = in.s16(); break;
    case op_tx_face: port->txFace = in.u8(); break;
    case op_tx_mode: port->txMode = in.s16(); break;
    case op_sp_extra: port->spExtra = in.s32(); break;
    // The pen size is scaled at once. The oval size below is kept in picture coordinates and
    // scaled only when a round rectangle is drawn.
    case op_pn_size: port->pnSize = p.scale(in.point()); break;
    case op_pn_mode: port->pnMode = in.s16(); break;
    case op_pn_pat: read_pattern(in, &port->pnPat); break;
    case op_fill_pat: read_pattern(in, &port->fillPat); break;
    case op_ov_size: p.oval_size = in.point(); break;
    case op_origin: {
      int16_t dh = in.s16(), dv = in.s16();
      // Shifts the frame, so every later opcode maps through the moved origin.
      OffsetRect(&p.frame, dh, dv);
      break;
    }
    case op_tx_size: port->txSize = in.s16(); break;
    case op_fg_color: ForeColor(in.s32()); break;
    case op_bk_color: BackColor(in.s32()); break;
    case op_tx_ratio: {
      Point numer = in.point(), denom = in.point();
      if (numer.h > 0 && numer.v > 0 && denom.h > 0 && denom.v > 0) p.text_numer = numer, p.text_denom = denom;
      break;
    }
    case op_version:
      // The version opcode's data is one byte in version 1 and a word in version 2. It is read
      // past, since version_of has already decided the version.
      if (p.version == 1)
        in.u8();
      else
        in.s16();
      break;
    case op_bk_pix_pat: read_pix_pattern(in, &port->bkPat); break;
    case op_pn_pix_pat: read_pix_pattern(in, &port->pnPat); break;
    case op_fill_pix_pat: read_pix_pattern(in, &port->fillPat); break;
    case op_pn_loc_h_frac: port->pnLocHFrac = in.s16(); break;
    case op_ch_extra: port->chExtra = in.s16(); break;
    case op_rgb_fg_col:
    case op_rgb_bk_col: {
      RGBColor c;
      c.red = uint16_t(in.s16()), c.green = uint16_t(in.s16()), c.blue = uint16_t(in.s16());
      // The colour is left alone when any of its words failed to read.
      if (in.damaged) break;
      if (op == op_rgb_fg_col)
        RGBForeColor(&c);
      else
        RGBBackColor(&c);
      break;
    }
    case op_line: {
      Point from = in.point(), to = in.point();
      if (!in.damaged) draw_line(p, from, to);
      break;
    }
    case op_line_from: {
      Point to = in.point();
      if (!in.damaged) draw_line(p, p.pen, to);
      break;
    }
    case op_short_line:
    case op_short_line_from: {
      Point from = op == op_short_line ? in.point() : p.pen;
      // Signed byte offsets relative to the line's start.
      int8_t dh = int8_t(in.u8()), dv = int8_t(in.u8());
      if (!in.damaged) draw_line(p, from, {int16_t(from.v + dv), int16_t(from.h + dh)});
      break;
    }
    case op_long_text: p.text_at = in.point(); draw_text(p, in.u8()); break;
    case op_dh_text:
    case op_dv_text:
    case op_dhdv_text: {
      // Unsigned byte offsets from where the last text was drawn. dh is read before dv when both
      // are present.
      int dh = op == op_dv_text ? 0 : in.u8();
      int dv = op == op_dh_text ? 0 : in.u8();
      p.text_at = {int16_t(p.text_at.v + dv), int16_t(p.text_at.h + dh)};
      draw_text(p, in.u8());
      break;
    }
    case op_bits_rect:
    case op_bits_rgn:
    case op_pack_bits_rect:
    case op_pack_bits_rgn:
    case op_direct_bits_rect:
    case op_direct_bits_rgn: draw_bits(p, op); break;
    case op_short_comment: comment(p, false); break;
    case op_long_comment: comment(p, true); break;
    default: {
      int kind = op & 0xF8;
      GrafVerb verb = GrafVerb(op & 7);
      // Shapes are the opcodes from op_rect below 0x90 whose verb is frame through fill. Anything
      // else, including the reserved verbs, goes to skip_unknown.
      bool shape = op >= op_rect && op < 0x90 && verb <= kQDGrafVerbFill;
      if (!shape) return skip_unknown(p, op);
      bool same = (op & 8) != 0;
      kind &= ~8;
      if (kind == op_poly) {
        // The same-polygon form draws nothing, since no polygon is kept between opcodes.
        if (!same && read_sized_record(in, 10, &record)) draw_poly(p, verb, record);
      } else if (kind == op_rgn) {
        if (same || read_sized_record(in, 10, &record)) draw_rgn(p, verb, same ? nullptr : &record);
      } else {
        Rect r = same ? p.last_rect : in.rect();
        int16_t start = 0, arc = 0;
        if (kind == op_arc) start = in.s16(), arc = in.s16();
        if (!in.damaged) draw_shape(p, kind, verb, r, start, arc);
      }
    }
  }
  // Play stops at the first damaged read or the first stored error.
  return !in.damaged && p.error == noErr;
}

// The version 2 header: an extended one gives the coordinates the opcodes use.
bool read_header(player& p) {
  uint8_t header[24];
  // The header is 24 bytes: a version word, a reserved word, two 32-bit resolutions, the source
  // rectangle at offset 12, and 4 reserved bytes. OpenPicture writes it in exactly this layout.
  if (!p.in.read(header, sizeof header)) return false;
  if (get16(header) == -2) {
    Rect source = get_rect(header + 12);
    // Only an extended header with a non-empty rectangle changes the coordinates. Any other header
    // is read past.
    if (source.bottom > source.top && source.right > source.left) p.frame = source;
  }
  return true;
}

void play_opcodes(player& p) {
  while (true) {
    int op;
    if (p.version == 2) {
      // Version 2 opcodes are 16-bit words at even offsets. Version 1 opcodes are single bytes.
      p.in.align();
      op = uint16_t(p.in.s16());
    } else {
      op = p.in.u8();
    }
    if (p.in.damaged || op == op_end_pic) return;
    // The header opcode is handled here and only in version 2. In version 1 it goes through play,
    // where skip_unknown treats it as damage.
    if (op == op_header && p.version == 2) {
      if (!read_header(p)) return;
      continue;
    }
    if (!play(p, op)) return;
  }
}

// Which form the picture's data has: 1 and 2 for the versions, 0 for another.
int version_of(picture_reader& in, uint8_t first[2]) {
  if (!in.read(first, 2)) return 0;
  // Version 1 data starts with the version opcode and 1. Version 2 data starts with a zero byte
  // and the version opcode, then 0x02FF.
  if (first[0] == op_version && first[1] == 1) return 1;
  if (first[0] == 0 && first[1] == op_version) return uint16_t(in.s16()) == 0x02FF ? 2 : 0;
  return 0;
}
}  // namespace

void StdGetPic(void* data, int16_t byte_count) {
  if (byte_count <= 0) return;
  auto* out = static_cast<uint8_t*>(data);
  size_t n = size_t(byte_count);
  // With no picture the size is 0, so every read goes past the end.
  size_t size = playing.pic ? size_t(GetHandleSize(reinterpret_cast<Handle>(playing.pic))) : 0;
  size_t available = size - std::min(size, playing.at);
  size_t taken = std::min(n, available);
  if (taken) std::memcpy(out, reinterpret_cast<const uint8_t*>(*playing.pic) + playing.at, taken);
  playing.at += taken;
  if (taken == n) return;
  // Past the end the picture reads as ended.
  std::memset(out + taken, 0, n - taken);
  out[0] = 0;
  if (n > 1) out[1] = uint8_t(op_end_pic);
}

void DrawPicture(PicHandle pic, const Rect* dst_rect) {
  GrafPtr port = qd.thePort;
  // Nothing is drawn and no error is set when any of these is missing.
  if (!port || !pic || !*pic || !dst_rect || !port->clipRgn) return;
  Size size = GetHandleSize(reinterpret_cast<Handle>(pic));
  if (size < Size(sizeof(Picture))) {
    qd_set_error(pictureDataErr);
    return;
  }
  player p = {};
  p.port = port;
  p.procs = port_procs(port);
  p.frame = (**pic).picFrame;
  p.dst = *dst_rect;
  p.text_numer = p.text_denom = {1, 1};
  // With the standard procedure the reader reads the handle directly and checks each length
  // against its size. Otherwise every byte comes through the port's procedure.
  bool from_handle = p.procs.getPicProc == StdGetPic;
  p.in = {pic, from_handle ? nullptr : p.procs.getPicProc, sizeof(Picture), size_t(size), false};
  memory_source outer = playing;
  playing = {pic, sizeof(Picture)};

  OSErr result = noErr;
  uint8_t first[2] = {0, 0};
  p.version = version_of(p.in, first);
  // Data of neither version is drawn only when it is a DIB held in the handle itself. Anything
  // else is pictureDataErr.
  if (p.version == 0) {
    const uint8_t* data = reinterpret_cast<const uint8_t*>(*pic) + sizeof(Picture);
    size_t data_size = size_t(size) - sizeof(Picture);
    result = from_handle && is_dib_picture(data, data_size) ? draw_dib_picture(data, data_size, p.dst, p.procs)
                                                             : OSErr(pictureDataErr);
  } else if (p.frame.bottom > p.frame.top && p.frame.right > p.frame.left) {
    p.port_clip = NewRgn();
    p.shape = NewRgn();
    if (!p.port_clip || !p.shape) {
      result = noMemForPictPlaybackErr;
    } else {
      // The port's state and clip are saved before the start state is set, and both are put back
      // after play, whether play ended or stopped.
      port_state saved = save_state(port);
      CopyRgn(port->clipRgn, p.port_clip);
      start_state(port);
      play_opcodes(p);
      restore_state(port, saved);
      CopyRgn(p.port_clip, port->clipRgn);
      // A stored error wins over damage. Damaged data alone gives pictureDataErr.
      result = p.error != noErr ? p.error : p.in.damaged ? OSErr(pictureDataErr) : OSErr(noErr);
    }
    DisposeRgn(p.port_clip);
    DisposeRgn(p.shape);
  }
  playing = outer;
  qd_set_error(result);
}
