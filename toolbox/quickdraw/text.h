// QuickDraw's text on ports: the current port's font, size, face and transfer mode, drawing
// at the pen (which then moves right by the text's width) and measuring, through the port's
// text bottlenecks. Text takes the port's foreground colour and is clipped to its clip and
// visible regions; srcCopy fills the text's line box with the background colour first.
#pragma once

#include "toolbox/quickdraw/fonts/fonts.h"
#include "toolbox/quickdraw/records.h"

void TextFont(int16_t font);
void TextFace(Style face);
// srcCopy, srcOr, srcXor, srcBic and their notSrc forms (which draw the gaps of the text box
// instead of the ink); any other mode draws as srcOr.
void TextMode(int16_t mode);
void TextSize(int16_t size);

void DrawChar(int16_t ch);
void DrawString(ConstStr255Param s);
void DrawText(const void* text_buf, int16_t first_byte, int16_t byte_count);

int16_t CharWidth(int16_t ch);
int16_t StringWidth(ConstStr255Param s);
int16_t TextWidth(const void* text_buf, int16_t first_byte, int16_t byte_count);
void GetFontInfo(FontInfo* info);

// The standard text procedures. numer/denom scale the text (a picture drawn larger); StdTxMeas
// answers the width at the scale and leaves nothing for the caller to scale (numer = denom).
void StdText(int16_t byte_count, const void* text, Point numer, Point denom);
int16_t StdTxMeas(int16_t byte_count, const void* text, Point* numer, Point* denom, void* info);

// What a port's text is drawn in.
text_spec port_text_spec(GrafPtr port);
