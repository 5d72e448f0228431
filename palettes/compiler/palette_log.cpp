// A readable dump of the palettes in memory: every palette with its drawer and things, radio
// groups and objects, then each page with the same.
#include "palettes/compiler/palette_log.h"

#include <cstdio>

#include "palettes/record_walks.h"

namespace {

// The kinds' names, each padded to 18 characters.
constexpr const char* kind_names[] = {
    "unknown           ", "masked 24 bit     ", "radio button icon ", "shaped shadow     ", "vert divider      ",
    "horiz divider     ", "two state button  ", "rect program      ", "slider            ", "popup             ",
    "drawer outline    ", "text              ", "push button       ", "vertical rail     ", "top shadow        ",
    "left shadow       ", "drawer inline     ", "mini button       ", "rect flat color   ", "rect picture      ",
    "quickdraw rect    ", "scroll bar        ", "narrow slider     ", "check box         ", "radio button      ",
    "horizontal rail   ", "menu bar          ",
};

// The record's address as an integer, for the %08lX columns of the log.
unsigned long address_of(const void* record) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(record)); }

// Builds the whole log in memory, one formatted line at a time.
class log_writer {
 public:
  std::string text;

  template <class... Args>
  void line(const char* format, Args... args) {
    // Lines are formatted in a 512-byte buffer; anything longer is cut off by snprintf.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    text += buffer;
  }

  void page(const char* indent, drawer_record* drawer, const record_ring& groups, const record_ring& objects) {
    if (drawer != nullptr) {
      line("%s%08lX drawer %d\n", indent, address_of(drawer), drawer->number);
      for_each_record<thing_record>(drawer->things, [&](thing_record* t) {
        // Things marked front also print their front slot.
        if (t->front)
          line("      %08lX thing %d front %d \"%.*s\" front %08lX inside %08lX\n", address_of(t), t->number,
               t->front_slot, t->name[0], t->name + 1, address_of(t->front_object), address_of(t->inside_object));
        else
          line("      %08lX thing %d \"%.*s\" front %08lX inside %08lX\n", address_of(t), t->number, t->name[0],
               t->name + 1, address_of(t->front_object), address_of(t->inside_object));
      });
    }
    for_each_record<radio_group_record>(groups, [&](radio_group_record* g) {
      line("%s%08lX radio button group %d\n", indent, address_of(g), g->control);
    });
    for_each_record<palette_object>(objects, [&](palette_object* o) {
      // The kind indexes the name table directly, so the table's order follows the kind numbers;
      // anything out of range prints as unknown.
      const char* kind = o->kind >= first_object_kind && o->kind <= last_object_kind ? kind_names[o->kind] : kind_names[0];
      // Names are Pascal strings, so the length byte bounds %.*s and no terminator is needed.
      line("  %08lX #%d %s\"%.*s\"\n", address_of(o), o->id, kind, o->name[0], o->name + 1);
    });
  }
};

}  // namespace

std::string palette_log() {
  log_writer log;
  // With no palette ring yet, the log is empty.
  if (!palette_ring_made()) return log.text;
  for (ring_node* node = palette_ring.next; node != &palette_ring; node = node->next) {
    auto* p = reinterpret_cast<palette_record*>(node);
    log.line("%08lX palette %d \"%.*s\"\n", address_of(p), p->number, p->name[0], p->name + 1);
    // A palette's own page is indented two spaces and each state's page four, under its state
    // line.
    log.page("  ", p->drawer, p->radio_groups, p->objects);
    for_each_record<state_record>(p->states, [&](state_record* s) {
      log.line("  %08lX state %d \"%.*s\"\n", address_of(s), s->number, s->name[0], s->name + 1);
      log.page("    ", s->drawer, s->radio_groups, s->objects);
    });
  }
  return log.text;
}

bool write_palette_log(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  const std::string text = palette_log();
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // The file is closed even after a short write. The result is false if either the write or the
  // close failed.
  return std::fclose(file) == 0 && written;
}
