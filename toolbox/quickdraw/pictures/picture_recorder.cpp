// Recording what a port draws as version 2 picture data.
#include <algorithm>
#include <cstring>

#include "toolbox/memory.h"
#include "toolbox/quickdraw/pen.h"
#include "toolbox/quickdraw/pictures/picture_pixels.h"
#include "toolbox/quickdraw/pictures/picture_regions.h"
#include "toolbox/quickdraw/pictures/picture_state.h"
#include "toolbox/quickdraw/pictures/pictures.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/quickdraw/regions.h"
#include "toolbox/quickdraw/surface.h"
#include "toolbox/quickdraw/text.h"

namespace {
// A recording, kept locked in the port's picSave handle.
struct recording {
  PicHandle picture;
  Size length;  // bytes put so far, the 10 header bytes included
  Size whole;   // the length after the last opcode that was wholly stored
  bool out_of_memory;
  picture_state held;  // what the picture's opcodes have set so far
  RgnHandle clip;      // the clip last recorded; none before the first drawing
};

recording* recording_of(GrafPtr port) {
  return port && port->picSave ? reinterpret_cast<recording*>(*port->picSave) : nullptr;
}

// The recording of what the pen draws (lines, frames, paint, text): only what would show but for
// the recording's own hiding of the pen, so not the outlines gathered into an open region or
// polygon, which hide it further.
recording* pen_recording_of(GrafPtr port) { return port && port->pnVis + 1 >= 0 ? recording_of(port) : nullptr; }
recording* verb_recording_of(GrafPtr port, GrafVerb verb) {
  return verb == kQDGrafVerbFrame || verb == kQDGrafVerbPaint ? pen_recording_of(port) : recording_of(port);
}

// Hands bytes to the port's picture-data procedure.
void put(GrafPtr port, recording* rec, const uint8_t* data, size_t n) {
  auto put_pic = port_procs(port).putPicProc;
  for (size_t done = 0; done < n;) {
    int16_t piece = int16_t(std::min<size_t>(n - done, 0x7FFF));
    put_pic(data + done, piece);
    done += size_t(piece);
    rec->length += piece;
  }
}

// An opcode at an even offset, then its data.
void emit(GrafPtr port, recording* rec, int16_t opcode, const picture_bytes& data = {}) {
  picture_bytes head;
  if (rec->length & 1) put8(&head, 0);
  put16(&head, opcode);
  put(port, rec, head.data(), head.size());
  put(port, rec, data.data(), data.size());
  if (!rec->out_of_memory) rec->whole = rec->length;
}

// Room kept at the end of the picture's handle for ending it where the memory ran out: a pad
// byte and the end opcode.
constexpr Size end_reserve = 4;

template <class T>
bool differs(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) != 0;
}

void emit_pattern(GrafPtr port, recording* rec, int16_t opcode, const Pattern& pat) {
  emit(port, rec, opcode, picture_bytes(pat.pat, pat.pat + 8));
}

void emit_colour(GrafPtr port, recording* rec, int16_t opcode, const RGBColor& c) {
  picture_bytes data;
  put16(&data, c.red);
  put16(&data, c.green);
  put16(&data, c.blue);
  emit(port, rec, opcode, data);
}

void emit_word(GrafPtr port, recording* rec, int16_t opcode, int16_t v) {
  picture_bytes data;
  put16(&data, v);
  emit(port, rec, opcode, data);
}

void emit_point(GrafPtr port, recording* rec, int16_t opcode, Point p) {
  picture_bytes data;
  put_point(&data, p);
  emit(port, rec, opcode, data);
}

// The clip and colours every drawing depends on.
void sync_common(GrafPtr port, recording* rec) {
  if (port->clipRgn && (!rec->clip || !EqualRgn(rec->clip, port->clipRgn))) {
    if (!rec->clip) rec->clip = NewRgn();
    if (rec->clip) {
      picture_bytes data;
      region_encode(rgn_shape(port->clipRgn), &data);
      emit(port, rec, op_clip, data);
      CopyRgn(port->clipRgn, rec->clip);
    }
  }
  picture_state& held = rec->held;
  if (differs(held.fg, port->rgbFgColor)) emit_colour(port, rec, op_rgb_fg_col, held.fg = port->rgbFgColor);
  if (differs(held.bk, port->rgbBkColor)) emit_colour(port, rec, op_rgb_bk_col, held.bk = port->rgbBkColor);
}

void sync_pen(GrafPtr port, recording* rec) {
  picture_state& held = rec->held;
  if (differs(held.pen_size, port->pnSize)) emit_point(port, rec, op_pn_size, held.pen_size = port->pnSize);
  if (held.pen_mode != port->pnMode) emit_word(port, rec, op_pn_mode, held.pen_mode = port->pnMode);
  if (differs(held.pen_pat, port->pnPat)) emit_pattern(port, rec, op_pn_pat, held.pen_pat = port->pnPat);
}

// What the verb draws with.
void sync_verb(GrafPtr port, recording* rec, GrafVerb verb) {
  sync_common(port, rec);
  picture_state& held = rec->held;
  switch (verb) {
    case kQDGrafVerbFrame:
    case kQDGrafVerbPaint: sync_pen(port, rec); break;
    case kQDGrafVerbErase:
      if (differs(held.bk_pat, port->bkPat)) emit_pattern(port, rec, op_bk_pat, held.bk_pat = port->bkPat);
      break;
    case kQDGrafVerbFill:
      if (differs(held.fill_pat, port->fillPat)) emit_pattern(port, rec, op_fill_pat, held.fill_pat = port->fillPat);
      break;
    default: break;
  }
}

void sync_text(GrafPtr port, recording* rec) {
  sync_common(port, rec);
  picture_state& held = rec->held;
  if (held.tx_font != port->txFont) emit_word(port, rec, op_tx_font, held.tx_font = port->txFont);
  if (held.tx_face != port->txFace) emit(port, rec, op_tx_face, {held.tx_face = port->txFace});
  if (held.tx_mode != port->txMode) emit_word(port, rec, op_tx_mode, held.tx_mode = port->txMode);
  if (held.tx_size != port->txSize) emit_word(port, rec, op_tx_size, held.tx_size = port->txSize);
}
}  // namespace

picture_recording_pause::picture_recording_pause() : saved(qd.thePort ? qd.thePort->picSave : nullptr) {
  if (qd.thePort) qd.thePort->picSave = nullptr;
}

picture_recording_pause::~picture_recording_pause() {
  if (qd.thePort) qd.thePort->picSave = saved;
}

PicHandle OpenPicture(const Rect* pic_frame) {
  GrafPtr port = qd.thePort;
  if (!port || port->picSave) return nullptr;
  auto pic = reinterpret_cast<PicHandle>(NewHandle(Size(sizeof(Picture)) + end_reserve));
  Handle state = NewHandle(sizeof(recording));
  if (!pic || !state) {
    DisposeHandle(reinterpret_cast<Handle>(pic));
    DisposeHandle(state);
    qd_set_error(memFullErr);
    return nullptr;
  }
  qd_set_error(noErr);
  (**pic).picSize = 0;
  (**pic).picFrame = *pic_frame;
  HLock(state);
  *reinterpret_cast<recording*>(*state) = {pic, Size(sizeof(Picture)), Size(sizeof(Picture)), false, picture_start_state, nullptr};
  port->picSave = state;
  HidePen();
  // The version and the header: an extended version 2 header at 72 pixels an inch.
  recording* rec = recording_of(port);
  emit_word(port, rec, op_version, 0x02FF);
  picture_bytes header;
  put16(&header, -2);
  put16(&header, 0);
  put32(&header, 72 << 16);
  put32(&header, 72 << 16);
  put_rect(&header, *pic_frame);
  put32(&header, 0);
  emit(port, rec, op_header, header);
  return pic;
}

void ClosePicture() {
  GrafPtr port = qd.thePort;
  recording* rec = recording_of(port);
  if (!rec) return;
  PicHandle pic = rec->picture;
  auto h = reinterpret_cast<Handle>(pic);
  if (!rec->out_of_memory) emit(port, rec, op_end_pic);
  Size length = rec->length;
  if (rec->out_of_memory) {
    // The picture ends after its last whole opcode, in the room kept for that.
    qd_set_error(memFullErr);
    length = rec->whole + (rec->whole & 1);
    (*h)[rec->whole] = 0;
    (*h)[length] = 0;
    (*h)[length + 1] = char(op_end_pic);
    length += 2;
  }
  // A port's own putPicProc kept the data elsewhere: the handle then holds the header only.
  SetHandleSize(h, std::min(GetHandleSize(h), length));
  (**pic).picSize = int16_t(length & 0xFFFF);
  DisposeRgn(rec->clip);
  DisposeHandle(port->picSave);
  port->picSave = nullptr;
  ShowPen();
}

void StdPutPic(const void* data, int16_t byte_count) {
  recording* rec = recording_of(qd.thePort);
  if (!rec || rec->out_of_memory || byte_count <= 0) return;
  auto h = reinterpret_cast<Handle>(rec->picture);
  Size held = GetHandleSize(h), needed = rec->length + byte_count + end_reserve;
  if (needed > held) {
    // Room grows by half again, so that many small puts do not each move the picture.
    SetHandleSize(h, std::max(needed, held + held / 2));
    if (MemError() != noErr) SetHandleSize(h, needed);
    if (MemError() != noErr) {
      rec->out_of_memory = true;
      return;
    }
  }
  std::memcpy(*h + rec->length, data, size_t(byte_count));
}

void picture_record_line(Point from, Point to) {
  GrafPtr port = qd.thePort;
  recording* rec = pen_recording_of(port);
  if (!rec) return;
  sync_common(port, rec);
  sync_pen(port, rec);
  picture_bytes data;
  put_point(&data, from);
  put_point(&data, to);
  emit(port, rec, op_line, data);
}

void picture_record_shape(picture_shape shape, GrafVerb verb, const Rect& r, Point oval_size, int16_t start_angle,
                          int16_t arc_angle) {
  GrafPtr port = qd.thePort;
  recording* rec = verb_recording_of(port, verb);
  if (!rec) return;
  sync_verb(port, rec, verb);
  if (shape == picture_round_rect && differs(rec->held.oval_size, oval_size))
    emit_point(port, rec, op_ov_size, rec->held.oval_size = oval_size);
  picture_bytes data;
  put_rect(&data, r);
  if (shape == picture_arc) {
    put16(&data, start_angle);
    put16(&data, arc_angle);
  }
  emit(port, rec, int16_t(shape + verb), data);
}

void picture_record_poly(GrafVerb verb, PolyHandle poly) {
  GrafPtr port = qd.thePort;
  recording* rec = verb_recording_of(port, verb);
  if (!rec || !poly) return;
  sync_verb(port, rec, verb);
  const MacPolygon& p = **poly;
  int count = std::max(0, (p.polySize - 10) / 4);
  picture_bytes data;
  put16(&data, 10 + 4 * count);
  put_rect(&data, p.polyBBox);
  for (int i = 0; i < count; ++i) put_point(&data, p.polyPoints[i]);
  emit(port, rec, int16_t(op_poly + verb), data);
}

void picture_record_rgn(GrafVerb verb, RgnHandle rgn) {
  GrafPtr port = qd.thePort;
  recording* rec = verb_recording_of(port, verb);
  if (!rec || !rgn) return;
  sync_verb(port, rec, verb);
  picture_bytes data;
  region_encode(rgn_shape(rgn), &data);
  emit(port, rec, int16_t(op_rgn + verb), data);
}

void picture_record_bits(const BitMap* src_bits, const Rect& src_rect, const Rect& dst_rect, int16_t mode,
                         RgnHandle mask_rgn) {
  GrafPtr port = qd.thePort;
  recording* rec = recording_of(port);
  surface s;
  if (!rec || !surface_of_bits(src_bits, &s)) return;
  int rows_top = std::max(src_rect.top, s.bounds.top), rows_bottom = std::min(src_rect.bottom, s.bounds.bottom);
  int src_width = src_rect.right - src_rect.left, dst_width = dst_rect.right - dst_rect.left;
  if (rows_bottom <= rows_top || src_width <= 0) return;
  sync_common(port, rec);
  // Images wider than one opcode holds go as strips of columns, each onto its share of dst_rect.
  int widest = widest_bits_image(s.depth);
  for (int from = src_rect.left; from < src_rect.right; from += widest) {
    int to = std::min<int>(src_rect.right, from + widest);
    Rect area = {int16_t(rows_top), int16_t(std::max<int>(from, s.bounds.left)), int16_t(rows_bottom),
                 int16_t(std::min<int>(to, s.bounds.right))};
    if (area.right <= area.left) continue;
    Rect strip_src = {src_rect.top, int16_t(from), src_rect.bottom, int16_t(to)};
    Rect strip_dst = {dst_rect.top, int16_t(dst_rect.left + long(from - src_rect.left) * dst_width / src_width),
                      dst_rect.bottom, int16_t(dst_rect.left + long(to - src_rect.left) * dst_width / src_width)};
    picture_bytes data;
    int16_t opcode = write_bits_opcode(&data, s, area, strip_src, strip_dst, mode,
                                       mask_rgn ? rgn_shape(mask_rgn) : nullptr);
    emit(port, rec, opcode, data);
  }
}

void picture_record_text(int16_t byte_count, const void* text) {
  GrafPtr port = qd.thePort;
  recording* rec = pen_recording_of(port);
  if (!rec || byte_count <= 0) return;
  sync_text(port, rec);
  // A text opcode holds at most 255 characters; a longer run goes on where the last part ended.
  const auto* bytes = static_cast<const unsigned char*>(text);
  Point at = port->pnLoc;
  for (int from = 0; from < byte_count; from += 255) {
    int count = std::min(255, byte_count - from);
    picture_bytes data;
    put_point(&data, at);
    put8(&data, count);
    data.insert(data.end(), bytes + from, bytes + from + count);
    emit(port, rec, op_long_text, data);
    at.h = int16_t(at.h + font_text_width(port_text_spec(port), bytes, int16_t(from), int16_t(count)));
  }
}

void StdComment(int16_t kind, int16_t data_size, Handle data) {
  GrafPtr port = qd.thePort;
  recording* rec = recording_of(port);
  if (!rec) return;
  // A long comment's data is what the handle holds, at most data_size bytes.
  Size size = data ? std::min<Size>(std::max<int16_t>(data_size, 0), GetHandleSize(data)) : 0;
  picture_bytes bytes;
  put16(&bytes, kind);
  if (size == 0) {
    emit(port, rec, op_short_comment, bytes);
    return;
  }
  put16(&bytes, int(size));
  bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(*data), reinterpret_cast<uint8_t*>(*data) + size);
  emit(port, rec, op_long_comment, bytes);
}

void PicComment(int16_t kind, int16_t data_size, Handle data) {
  if (qd.thePort) port_procs(qd.thePort).commentProc(kind, data_size, data);
}
