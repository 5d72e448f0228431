/*
 * Drives the source manager through one global session record. twain_load opens the manager,
 * twain_open_source opens the source named by the stored identity, twain_enable_source shows the
 * source's interface, and a loop pumps events until the source asks to close. Every message goes
 * through the manager's entry point with the program's identity, and with the source's identity as
 * well when the source is the destination. Each command installs the event hook for its whole
 * length, so the source sees events first; the hook starts a transfer or shuts the session down in
 * the reverse order of opening.
 */
#include "fileformats/scanning/twain_session.h"

#include <algorithm>
#include <cstring>

#include "fileformats/scanning/acquire_transfer.h"
#include "fileformats/scanning/twain_containers.h"
#include "platform/twain/source_manager.h"
#include "shell/main_loop/event_loop.h"
#include "shell/menus/adjust_menus.h"
#include "toolbox/events/message_hook.h"
#include "toolbox/resources.h"

// Starts zeroed: no manager loaded, no source open, and commands unavailable until
// twain_init_identity has probed.
twain_session twain = {};

namespace {

// Cuts the string to 31 characters so the cleared field always ends in a zero; e.g. a 40-character
// string keeps 31.
void copy_string(TW_STR32 field, int16_t item) {
  Str255 text;
  GetIndString(text, twain_identity_strings, item);
  const size_t length = std::min<size_t>(text[0], sizeof(TW_STR32) - 1);
  std::memset(field, 0, sizeof(TW_STR32));
  std::memcpy(field, text + 1, length);
}

// Sets a capability with a container made by build; the answer does not matter, since what a
// source cannot do shows in its image information.
template <typename Build>
void negotiate(TW_UINT16 cap, Build build) {
  TW_CAPABILITY capability = {cap, 0, nullptr};
  // A failed build returns before any message is sent, so there is nothing to free.
  if (!build(&capability)) return;
  twain_source_message(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability);
  twain_free_container(&capability);
}

void negotiate_one(TW_UINT16 cap, TW_UINT16 item_type, TW_UINT32 value) {
  negotiate(cap, [&](TW_CAPABILITY* c) { return twain_build_onevalue(c, item_type, value); });
}

void negotiate_capabilities() {
  // Asks for one image per acquire, transferred in memory, as RGB or grey, chunky and
  // uncompressed.
  negotiate_one(CAP_XFERCOUNT, TWTY_INT16, 1);
  negotiate_one(ICAP_XFERMECH, TWTY_UINT16, TWSX_MEMORY);
  static constexpr TW_UINT32 pixel_types[] = {TWPT_RGB, TWPT_GRAY};
  negotiate(ICAP_PIXELTYPE, [](TW_CAPABILITY* c) {
    // Two items, with the current and default indexes both 0, which is RGB.
    return twain_build_enumeration(c, {TWTY_UINT16, 2, 0, 0}, pixel_types);
  });
  negotiate_one(ICAP_PLANARCHUNKY, TWTY_UINT16, TWPC_CHUNKY);
  negotiate_one(ICAP_COMPRESSION, TWTY_UINT16, TWCP_NONE);
}

// The wait pumps the host through WaitNextEvent, whose events the message hook sees first. Of
// those the source did not claim, windows are repainted; the rest waits for the scanner.
void wait_for_source() {
  // The hook clears acquiring when the source sends MSG_CLOSEDSREQ, and the loop keeps waiting
  // until then.
  while (twain.acquiring) {
    EventRecord event;
    if (WaitNextEvent(everyEvent, &event, idle_work_sleep, nullptr) && event.what == updateEvt)
      repaint_window(reinterpret_cast<WindowPtr>(event.message));
  }
}

// Around a command: the hook installed while the source manager is in use.
struct message_hook_scope {
  // Tied to the command's scope, so the hook is removed on every return path.
  message_hook_scope() { install_message_hook(twain_event_hook, nullptr); }
  ~message_hook_scope() { remove_message_hook(); }
};

}  // namespace

void twain_set_identity(const TW_IDENTITY& identity, WindowPtr parent) {
  twain.app_identity = identity;
  twain.parent = parent;
}

void twain_init_identity() {
  TW_IDENTITY identity = {};
  identity.Version.MajorNum = 1;
  identity.Version.MinorNum = 0;
  identity.Version.Language = TWLG_USA;
  identity.Version.Country = TWCY_USA;
  copy_string(identity.Version.Info, 2);
  identity.ProtocolMajor = 1;
  identity.ProtocolMinor = 5;
  identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
  copy_string(identity.Manufacturer, 3);
  copy_string(identity.ProductFamily, 4);
  copy_string(identity.ProductName, 5);
  twain_set_identity(identity, GetWMgrPort());
  // Only a probe: the manager is unloaded right away, and whether it loaded decides if the
  // commands are offered.
  if (twain_load()) {
    twain_unload();
    twain.commands_available = true;
  } else {
    twain.commands_available = false;
  }
}

TW_UINT16 twain_manager_message(TW_UINT32 group, TW_UINT16 data_type, TW_UINT16 message, TW_MEMREF data) {
  // With no manager loaded, every message fails with TWRC_FAILURE and nothing is called.
  if (!twain.entry) return TWRC_FAILURE;
  return twain.entry(&twain.app_identity, nullptr, group, data_type, message, data);
}

TW_UINT16 twain_source_message(TW_UINT32 group, TW_UINT16 data_type, TW_UINT16 message, TW_MEMREF data) {
  if (!twain.entry) return TWRC_FAILURE;
  return twain.entry(&twain.app_identity, &twain.source_identity, group, data_type, message, data);
}

bool twain_load() {
  if (twain.manager_open) return true;
  twain.entry = load_source_manager();
  if (!twain.entry) return false;
  // The parent is copied to a local variable, and its address is passed as the message's data.
  WindowPtr parent = twain.parent;
  if (twain_manager_message(DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &parent) == TWRC_SUCCESS) {
    twain.manager_open = true;
  } else {
    // When the manager will not open, it is freed and the entry is cleared, so later messages fail
    // at once.
    free_source_manager();
    twain.entry = nullptr;
  }
  return twain.manager_open;
}

void twain_unload() {
  if (!twain.manager_open) return;
  WindowPtr parent = twain.parent;
  // A manager that refuses to close stays loaded and marked open.
  if (twain_manager_message(DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent) != TWRC_SUCCESS) return;
  twain.manager_open = false;
  free_source_manager();
  twain.entry = nullptr;
}

bool twain_open_source() {
  if (twain.source_open) return true;
  twain.source_open = twain_manager_message(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &twain.source_identity) ==
                      TWRC_SUCCESS;
  return twain.source_open;
}

void twain_close_source() {
  if (!twain.source_open) return;
  if (twain_manager_message(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &twain.source_identity) != TWRC_SUCCESS) return;
  twain.source_open = false;
  // Closing the source makes the commands available again and refreshes the menus.
  twain_set_busy(false);
}

bool twain_enable_source() {
  if (!twain.source_open) return false;
  // The menus are greyed before enabling; when enabling fails, twain_run_acquire closes the
  // source, which clears busy again.
  twain_set_busy(true);
  TW_USERINTERFACE ui = {1, 0, reinterpret_cast<TW_HANDLE>(twain.parent)};
  return twain_source_message(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui) == TWRC_SUCCESS;
}

void twain_disable_source() {
  if (!twain.source_open) return;
  TW_USERINTERFACE ui = {255, 0, reinterpret_cast<TW_HANDLE>(twain.parent)};
  twain_source_message(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
}

void twain_shutdown() {
  // Unwinds in the reverse order of opening; each step returns at once when its state is not set.
  twain_disable_source();
  twain_close_source();
  twain_unload();
}

TW_UINT16 twain_user_select() {
  // Selection is refused while a source is open.
  if (twain.source_open) return TWRC_FAILURE;
  TW_IDENTITY chosen = {};
  twain_manager_message(DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &chosen);
  const TW_UINT16 result = twain_manager_message(DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &chosen);
  // Only a confirmed choice replaces the stored source identity; any other result leaves it
  // unchanged.
  if (result == TWRC_SUCCESS) twain.source_identity = chosen;
  return result;
}

void twain_set_busy(bool on) {
  twain.commands_available = !on;
  adjust_menus();
}

void twain_run_acquire() {
  if (!twain_load()) return;
  twain.source_identity.Id = 0;
  std::memset(twain.source_identity.ProductName, 0, sizeof(TW_STR32));
  if (!twain_open_source()) return;
  negotiate_capabilities();
  // Set before enabling; when enabling fails it is cleared again and the session is unwound before
  // the wait.
  twain.acquiring = true;
  if (!twain_enable_source()) {
    twain.acquiring = false;
    twain_close_source();
    twain_unload();
    return;
  }
  wait_for_source();
}

int twain_event_hook(void* context, EventRecord* event) {
  if (!twain.source_open) return 1;
  // TWMessage starts as MSG_NULL, so the hook acts only on a message the source itself sets.
  TW_EVENT source_event = {event, MSG_NULL};
  const TW_UINT16 result = twain_source_message(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &source_event);
  if (source_event.TWMessage == MSG_XFERREADY) {
    twain_transfer_ready(context);
  } else if (source_event.TWMessage == MSG_CLOSEDSREQ) {
    twain.acquiring = false;
    twain_shutdown();
  }
  // TWRC_DSEVENT means the source took the event, so the hook returns 0; any other result returns
  // 1 and the host handles the event.
  return result == TWRC_DSEVENT ? 0 : 1;
}

void twain_acquire_command() {
  // Memory is prepared before the hook is installed and before the source manager is loaded.
  prepare_memory_for_acquire();
  message_hook_scope hook;
  twain_run_acquire();
}

void twain_select_source_command() {
  message_hook_scope hook;
  if (!twain_load()) return;
  // The result is ignored; the manager is unloaded whether or not a source was chosen.
  twain_user_select();
  twain_unload();
}

// False during an acquire, both because the source is open and because busy has cleared
// commands_available.
bool twain_available() { return twain.commands_available && !twain.source_open; }
