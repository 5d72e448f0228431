// Text utilities of the toolbox: numbers in length-prefixed strings, string comparison and
// case conversion, and the international resource that gives the user's decimal point.
//
// Text is in Mac Roman, the toolbox's character set: "diacritical marks" are the accents of
// its letters, and upper-casing covers its accented letters too.
#pragma once

#include "toolbox/types.h"

// The decimal text of n, with "-" before a negative value.
void NumToString(int32_t n, StringPtr s);
// An optional "+" or "-", then the decimal digits of the string; other characters are passed
// over. Overflow wraps silently, as the toolbox did.
void StringToNum(ConstStr255Param s, int32_t* n);

// Equal lengths and equal characters; without case_sensitive "a" equals "A", without
// diacritic_sensitive an accented letter equals its plain letter.
bool EqualString(ConstStr255Param a, ConstStr255Param b, bool case_sensitive, bool diacritic_sensitive);
// -1 when a sorts before b, 0 when equal, 1 after; characters compare by code after the same
// foldings as EqualString, and a string sorts before any longer string it begins.
int16_t RelString(ConstStr255Param a, ConstStr255Param b, bool case_sensitive, bool diacritic_sensitive);
// Upper-cases the string in place; without diacritic_sensitive the accents are removed too.
void UprString(StringPtr s, bool diacritic_sensitive);

// The international resource 0: number formats. Only the decimal point is kept.
struct Intl0Rec {
  char decimalPt;
};
using Intl0Ptr = Intl0Rec*;
using Intl0Hndl = Intl0Rec**;

// Resource 0 (Intl0Rec) answers the user's locale: its decimal point, or "." when the locale
// gives none of a single byte. Other ids have no resource here: nullptr. The handle belongs to
// the toolbox and must not be disposed of.
Handle GetIntlResource(int16_t id);
