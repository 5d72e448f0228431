// Scanning through the image-acquisition protocol: the program's identity, the source manager
// and the source opened, enabled and closed around one acquire, the capabilities it asks for,
// and the wait for the source's events through the Event Manager's message hook.
#pragma once

#include "platform/twain/twain.h"
#include "toolbox/events/events.h"
#include "toolbox/windows.h"

// String list 8: the identity's version text (2), manufacturer (3), family (4) and product (5).
constexpr int16_t twain_identity_strings = 8;

struct twain_session {
  TW_IDENTITY app_identity;
  TW_IDENTITY source_identity;
  WindowPtr parent;
  DSM_ENTRYPROC entry;  // the source manager's, while it is loaded
  bool manager_open;
  bool source_open;
  bool acquiring;        // the wait loop runs while it is set
  bool commands_available;  // a source manager was found and no source is enabled
};
extern twain_session twain;

// Start-up: the identity built and stored with the parent window (the desktop, which stands for
// the frame window); the source manager probed (loaded and unloaded): the commands are
// available when it loaded.
void twain_init_identity();
void twain_set_identity(const TW_IDENTITY& identity, WindowPtr parent);

bool twain_load();
void twain_unload();
bool twain_open_source();
void twain_close_source();
bool twain_enable_source();
void twain_disable_source();
void twain_shutdown();
TW_UINT16 twain_user_select();
void twain_set_busy(bool on);
void twain_run_acquire();

// A message to the source manager from the program (destination none) or to the open source.
TW_UINT16 twain_manager_message(TW_UINT32 group, TW_UINT16 data_type, TW_UINT16 message, TW_MEMREF data);
TW_UINT16 twain_source_message(TW_UINT32 group, TW_UINT16 data_type, TW_UINT16 message, TW_MEMREF data);

// The Event Manager's message hook while a source is in use: 0 when the source claimed the
// event, so that it is not handed on; 1 otherwise.
int twain_event_hook(void* context, EventRecord* event);

// File > Acquire from Scanner and File > Select Scanner.
void twain_acquire_command();
void twain_select_source_command();
// The menus' question: the commands are available and no source is open.
bool twain_available();
