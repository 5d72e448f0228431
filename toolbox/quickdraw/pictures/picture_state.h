// The drawing state a picture starts from when it plays. The recorder writes an opcode for
// each state the port draws with that differs from what the picture holds so far, starting
// from this, so the player must start from the same.
#pragma once

#include "toolbox/quickdraw/fonts/fonts.h"
#include "toolbox/quickdraw/records.h"

struct picture_state {
  Point pen_size;
  int16_t pen_mode;
  Pattern pen_pat;
  Pattern fill_pat;
  Pattern bk_pat;
  RGBColor fg;
  RGBColor bk;
  int16_t tx_font;
  Style tx_face;
  int16_t tx_mode;
  int16_t tx_size;
  Point oval_size;
};

inline constexpr Pattern picture_black = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
inline constexpr Pattern picture_white = {{0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr picture_state picture_start_state = {
    {1, 1}, patCopy, picture_black, picture_black, picture_white, {0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF},
    systemFont, normal, srcOr, 0, {0, 0}};

// The opcodes of version 2 pictures that the recorder writes and the player reads by name.
enum : int16_t {
  op_nop = 0x0000,
  op_clip = 0x0001,
  op_bk_pat = 0x0002,
  op_tx_font = 0x0003,
  op_tx_face = 0x0004,
  op_tx_mode = 0x0005,
  op_sp_extra = 0x0006,
  op_pn_size = 0x0007,
  op_pn_mode = 0x0008,
  op_pn_pat = 0x0009,
  op_fill_pat = 0x000A,
  op_ov_size = 0x000B,
  op_origin = 0x000C,
  op_tx_size = 0x000D,
  op_fg_color = 0x000E,
  op_bk_color = 0x000F,
  op_tx_ratio = 0x0010,
  op_version = 0x0011,
  op_bk_pix_pat = 0x0012,
  op_pn_pix_pat = 0x0013,
  op_fill_pix_pat = 0x0014,
  op_pn_loc_h_frac = 0x0015,
  op_ch_extra = 0x0016,
  op_rgb_fg_col = 0x001A,
  op_rgb_bk_col = 0x001B,
  op_line = 0x0020,
  op_line_from = 0x0021,
  op_short_line = 0x0022,
  op_short_line_from = 0x0023,
  op_long_text = 0x0028,
  op_dh_text = 0x0029,
  op_dv_text = 0x002A,
  op_dhdv_text = 0x002B,
  op_rect = 0x0030,
  op_rrect = 0x0040,
  op_oval = 0x0050,
  op_arc = 0x0060,
  op_poly = 0x0070,
  op_rgn = 0x0080,
  op_bits_rect = 0x0090,
  op_bits_rgn = 0x0091,
  op_pack_bits_rect = 0x0098,
  op_pack_bits_rgn = 0x0099,
  op_direct_bits_rect = 0x009A,
  op_direct_bits_rgn = 0x009B,
  op_short_comment = 0x00A0,
  op_long_comment = 0x00A1,
  op_end_pic = 0x00FF,
  op_header = 0x0C00,
};
