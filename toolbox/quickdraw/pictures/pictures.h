// QuickDraw pictures: recording what is drawn into a port as PICT version 2 data, and playing
// pictures back (versions 1 and 2, and the clipboard's form of a device-independent bitmap)
// scaled into any rectangle, through the port's bottleneck procedures.
//
// A picture in memory is a handle: the picture size (the low 16 bits of the whole length) and
// the frame in machine order, then the picture's opcodes, big-endian as in a PICT file. The
// clipboard's form has a packed device-independent bitmap (little-endian, as Windows keeps it)
// after the same 10 bytes.
#pragma once

#include "toolbox/quickdraw/records.h"

struct Picture {
  int16_t picSize;
  Rect picFrame;
};
using PicPtr = Picture*;
using PicHandle = Picture**;

// QDError after a picture's data proved damaged (playing stopped there); playing that could not
// have the memory it needed sets noMemForPictPlaybackErr.
enum : OSErr { pictureDataErr = -11005 };

// Starts recording into a new picture with the given frame: the pen is hidden and what the
// current port draws through its standard procedures is recorded until ClosePicture. None when
// there is no port, the port already records a picture, or memory is short (QDError memFullErr).
PicHandle OpenPicture(const Rect* pic_frame);
// Ends the recording and shows the pen again. A picture that ran out of memory while recording
// ends where it last had room (QDError memFullErr).
void ClosePicture();
void KillPicture(PicHandle pic);
// A picture kept as a 'PICT' resource or in a file has its 10 header bytes big-endian; this
// turns them between that order and machine order (either way), for the Resource Manager.
void flip_picture_header(uint8_t* data, long size);
// Plays the picture into the current port, its frame mapped onto dst_rect. The port's pen,
// text, colours, patterns and clip are as before afterwards. Damaged data stops the drawing
// and sets QDError to pictureDataErr; a short read from a port's own getPicProc that hands
// back the end opcode simply ends it.
void DrawPicture(PicHandle pic, const Rect* dst_rect);
// A comment in the picture being recorded, through the port's commentProc.
void PicComment(int16_t kind, int16_t data_size, Handle data);

// The standard procedures of the bottleneck record for comments and picture data: comments
// are recorded into an open picture; StdGetPic reads the picture being played, StdPutPic adds
// to the one being recorded.
void StdComment(int16_t kind, int16_t data_size, Handle data);
void StdGetPic(void* data, int16_t byte_count);
void StdPutPic(const void* data, int16_t byte_count);

// For the standard procedures: recording into the current port's open picture (they do
// nothing without one). Coordinates are the port's local ones.
void picture_record_line(Point from, Point to);
// The shapes' opcodes, to which the verb is added.
enum picture_shape : int16_t { picture_rect = 0x30, picture_round_rect = 0x40, picture_oval = 0x50, picture_arc = 0x60 };
void picture_record_shape(picture_shape shape, GrafVerb verb, const Rect& r, Point oval_size, int16_t start_angle,
                          int16_t arc_angle);
void picture_record_poly(GrafVerb verb, PolyHandle poly);
void picture_record_rgn(GrafVerb verb, RgnHandle rgn);
void picture_record_bits(const BitMap* src_bits, const Rect& src_rect, const Rect& dst_rect, int16_t mode,
                         RgnHandle mask_rgn);
void picture_record_text(int16_t byte_count, const void* text);

// While one lives, the current port's drawing is not recorded (a shape drawn with other calls).
struct picture_recording_pause {
  Handle saved;
  picture_recording_pause();
  ~picture_recording_pause();
  picture_recording_pause(const picture_recording_pause&) = delete;
  picture_recording_pause& operator=(const picture_recording_pause&) = delete;
};
