/* The interface between the program and its filter and acquire plug-in modules, in C. A module
 * is a shared object in the plug-ins folder the user chose (Edit > Preferences > Plug-in
 * Folder...), named NAME.8BF (filters), NAME.8BA (acquire), NAME.8BE (export), NAME.8BP or
 * NAME.EFF. Its ".plugin_resources" section (platform/modules/plugin_resources.h) describes its
 * entries: a property list "PiPL" with the entry's id (plugins/pipl.h: 'kind' 8BFM, 8BAM or 8BEM,
 * 'name', 'catg', 'vers', 'wx86' the entry point), or the older pair of a resource of type
 * "_8BFM", "_8BAM" or "_8BEM" named by the id in decimal (i16 3, then the item's name,
 * zero-terminated) and a "PiMI" resource of the same id (below), whose entry point is the exported
 * function "ENTRYPOINT" followed by the id.
 *
 * The host calls the entry point with a selector, the parameter block of the run, the address of
 * the entry's plug-in data (kept between runs) and the address of a result that it has set to 0.
 * A result of 0 goes on; a negative result is reported by the host; a positive one ends the run
 * quietly (the module has said why). Plug-in data and handles are pointer-wide. Blocks the
 * module hands to the host (an acquire module's data) come from host_new_pointer. */
#ifndef TARNWICK_PS_PLUGIN_INTERFACE_H
#define TARNWICK_PS_PLUGIN_INTERFACE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The "PiMI" resource: i16 3; the category, zero-terminated (empty: none); i16 version (4);
 * three i16; i16 n and n bytes; 2 bytes; the host signature, big-endian: 'QJW9' or four blanks. */
#define PS_HOST_SIGNATURE 0x514A5739u /* 'QJW9' */
#define PS_SERIAL_NUMBER 0x01010101

/* Results. */
#define PS_NO_ERROR 0
#define PS_MEMORY_FULL (-108)

/* Filter selectors. */
enum { filter_select_about = 0, filter_select_parameters = 1, filter_select_prepare = 2, filter_select_start = 3,
       filter_select_continue = 4, filter_select_finish = 5 };
/* Acquire selectors. */
enum { acquire_select_about = 0, acquire_select_start = 1, acquire_select_continue = 2, acquire_select_finish = 3,
       acquire_select_prepare = 4 };

/* Image modes. */
enum { ps_mode_grayscale = 1, ps_mode_rgb = 3 };

typedef struct PSRect {
  int16_t top, left, bottom, right;
} PSRect;
typedef struct PSVRect {
  int32_t top, left, bottom, right;
} PSVRect;
typedef struct PSPoint {
  int16_t v, h;
} PSPoint;
typedef struct PSRGBColor {
  uint16_t red, green, blue;
} PSRGBColor;

typedef struct PlatformData {
  intptr_t hwnd; /* the program's frame window; 0 on a host without one */
} PlatformData;

typedef uint8_t (*PSAbortProc)(void);                           /* true: the user stopped */
typedef void (*PSProgressProc)(int32_t done, int32_t total);
typedef int16_t (*PSAdvanceStateProc)(void);                    /* 0: the data is in place */

/* Buffers: relocatable blocks, locked to be used. */
typedef void* PSBufferID;
typedef int16_t (*PSAllocateBufferProc)(int32_t size, PSBufferID* buffer);
typedef uint8_t* (*PSLockBufferProc)(PSBufferID buffer, uint8_t moveHigh);
typedef void (*PSUnlockBufferProc)(PSBufferID buffer);
typedef void (*PSFreeBufferProc)(PSBufferID buffer);
typedef int32_t (*PSBufferSpaceProc)(void);
typedef struct BufferProcs {
  int16_t bufferProcsVersion; /* 2 */
  int16_t numBufferProcs;     /* 4 */
  PSAllocateBufferProc allocateProc;
  PSLockBufferProc lockProc;
  PSUnlockBufferProc unlockProc;
  PSFreeBufferProc freeProc;
  PSBufferSpaceProc spaceProc; /* none */
} BufferProcs;

/* Pixels the module asks the host to draw: planes 0 to 2 are red, green and blue. */
typedef struct PSPixelMap {
  int32_t version;
  PSVRect bounds;
  int32_t imageMode; /* only ps_mode_rgb is drawn */
  int32_t rowBytes;
  int32_t colBytes;
  int32_t planeBytes; /* 1: interleaved */
  void* baseAddr;
} PSPixelMap;
typedef int16_t (*PSDisplayPixelsProc)(const PSPixelMap* source, const PSVRect* srcRect, int32_t dstRow,
                                       int32_t dstCol, void* platformContext);

/* The parameter block of a filter run. Rectangles are in the filter's image; planes 0 to 2 are
 * red, green and blue, 3 the mask. */
typedef struct FilterRecord {
  int32_t serialNumber;
  PSAbortProc abortProc;
  PSProgressProc progressProc;
  void* parameters; /* a handle the module keeps between runs */
  PSPoint imageSize;
  int16_t planes;
  PSRect filterRect;
  PSRGBColor background;
  PSRGBColor foreground;
  int32_t maxSpace;
  int32_t bufferSpace;
  PSRect inRect;
  int16_t inLoPlane, inHiPlane;
  PSRect outRect;
  int16_t outLoPlane, outHiPlane;
  void* inData;
  int32_t inRowBytes;
  void* outData;
  int32_t outRowBytes;
  uint8_t isFloating;
  uint8_t haveMask;
  uint8_t autoMask;
  PSRect maskRect;
  void* maskData;
  int32_t maskRowBytes;
  uint8_t backColor[4];
  uint8_t foreColor[4];
  uint32_t hostSig;
  void* hostProc;
  int16_t imageMode;
  int32_t imageHRes; /* 16.16 */
  int32_t imageVRes;
  PSPoint floatCoord;
  PSPoint wholeSize;
  PlatformData* platformData;
  BufferProcs* bufferProcs;
  void* resourceProcs;
  void* processEvent;
  PSDisplayPixelsProc displayPixels;
  void* handleProcs;
  uint8_t supportsDummyChannels;
  uint8_t supportsAlternateLayouts;
  int16_t wantLayout;
  int16_t filterCase;
  int16_t dummyPlaneValue;
  void* premiereHook;
  PSAdvanceStateProc advanceState;
  void* getPropertyObsolete;
  uint8_t cannotUndo;
  uint8_t supportsPadding;
  int16_t inputPadding;
  int16_t outputPadding;
  int16_t maskPadding;
  uint8_t samplingSupport;
  int32_t inputRate; /* 16.16 */
  int32_t maskRate;
  void* colorServices;
  int16_t layerPlaneCounts[19];
  int32_t inColumnBytes, inPlaneBytes, outColumnBytes, outPlaneBytes;
  void* imageServicesProcs;
  void* propertyProcs;
  int16_t inTileHeight, inTileWidth, outTileHeight, outTileWidth, maskTileHeight, maskTileWidth;
} FilterRecord;

/* The parameter block of an acquire run. The module delivers its image in blocks: data (from
 * host_new_pointer; the host frees it), theRect the block's rows and columns in the image, the
 * planes loPlane to hiPlane, and the layout: colBytes from pixel to pixel, rowBytes from row to
 * row, planeBytes from plane to plane. data left none ends the image. */
typedef struct AcquireRecord {
  int32_t serialNumber;
  PSAbortProc abortProc;
  PSProgressProc progressProc;
  int32_t maxData;
  int16_t imageMode;
  PSPoint imageSize;
  int16_t depth;
  int16_t planes;
  int32_t imageHRes; /* 16.16 */
  int32_t imageVRes;
  void* data;
  PSRect theRect;
  int16_t loPlane, hiPlane;
  int16_t colBytes;
  int32_t rowBytes;
  int32_t planeBytes;
  uint8_t filename[256]; /* length-prefixed: the new document's title */
  int16_t vRefNum;
  uint8_t dirty;
  uint32_t hostSig;
  void* hostProc;
  int32_t hostModes;
  uint8_t planeMap[16];
  uint8_t canTranspose;
  uint8_t needTranspose;
  int32_t diskSpace;
  void* spaceProc;
  PlatformData* platformData;
  BufferProcs* bufferProcs;
  void* resourceProcs;
  void* processEvent;
  PSDisplayPixelsProc displayPixels;
  void* handleProcs;
  uint8_t canFinalize;
} AcquireRecord;

/* The entry point: the selector, the FilterRecord or AcquireRecord, the entry's plug-in data
 * and the result. */
typedef void (*PSEntryPoint)(int16_t selector, void* parameterBlock, intptr_t* data, int16_t* result);

#ifdef __cplusplus
}
#endif

#endif
