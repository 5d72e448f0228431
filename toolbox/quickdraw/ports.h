// Ports: the current port, opening and closing basic and colour ports, their coordinates,
// clipping, colours and bottleneck procedures; InitGraf and the QuickDraw globals.
#pragma once

#include "toolbox/quickdraw/records.h"

// Sets up the globals and the main device over the screen (call again after the screen is
// remade at a new size).
void InitGraf(void* global_ptr = nullptr);
OSErr QDError();

void GetPort(GrafPtr* port);
void SetPort(GrafPtr port);

// Open: make the port's regions (and a colour port's pixel map, a copy of the current device's),
// set every field as InitPort does and make the port current. The port's regions are none when
// memory is short; QDError then answers memFullErr.
void OpenPort(GrafPtr port);
void OpenCPort(CGrafPtr port);
void InitPort(GrafPtr port);
void InitCPort(CGrafPtr port);
void ClosePort(GrafPtr port);
void CloseCPort(CGrafPtr port);
// The open port whose portBits these are, or none.
GrafPtr port_of_bits(const BitMap* bits);

void SetPortBits(const BitMap* bits);
void SetPortPix(PixMapHandle pm);
void PortSize(int16_t width, int16_t height);
// Places the port's top left at a global position.
void MovePortTo(int16_t left_global, int16_t top_global);
// Gives the port's top left the local coordinates (h, v); the clip region stays.
void SetOrigin(int16_t h, int16_t v);
void GlobalToLocal(Point* pt);
void LocalToGlobal(Point* pt);

void ClipRect(const Rect* r);
void GetClip(RgnHandle rgn);
void SetClip(RgnHandle rgn);

void ForeColor(int32_t color);
void BackColor(int32_t color);
void RGBForeColor(const RGBColor* color);
void RGBBackColor(const RGBColor* color);
void GetForeColor(RGBColor* color);
void GetBackColor(RGBColor* color);

// Fill a bottleneck record with the standard procedures.
void SetStdProcs(QDProcs* procs);
void SetStdCProcs(CQDProcs* procs);
// The procedures the current port draws with: its own where it has them, else the standard ones.
QDProcs port_procs(GrafPtr port);

// For the other QuickDraw files.
void qd_set_error(OSErr err);
