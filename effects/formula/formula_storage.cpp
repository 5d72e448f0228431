/*
 * Turns a formula's word ring into a flat block, a 16-bit count followed by fixed-size records,
 * and back again. Blocks are kept as named resources of one type in the preferences file. Each
 * resource call runs with that file made current and the previous file restored afterwards. With
 * no preferences file, stores fail, lookups find nothing and the name list is empty.
 */
#include "effects/formula/formula_storage.h"

#include <algorithm>
#include <cstring>

#include "shell/program_state.h"
#include "shell/quick_sort.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

constexpr Size count_size = 2;
// Offsets within a record: two link words (kept as zeros: they mean nothing once stored), the
// selected flag, the category, the code, the value, the name.
constexpr Size selected_at = 8, category_at = 9, code_at = 10, value_at = 12, name_at = 14;

// Runs work with the preferences file as the current resource file.
template <typename work_fn>
auto in_preferences(work_fn work) {
  // The earlier current resource file is restored whatever work returns.
  const short saved = CurResFile();
  UseResFile(preferences_file);
  auto result = work();
  UseResFile(saved);
  return result;
}

// True when a sorts after b: bytes compare as signed, and a shared prefix puts the shorter name
// first, so "ab" comes before "abc".
bool name_after(const void* a, const void* b) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  const int16_t n = std::min(x[0], y[0]);
  for (int16_t i = 1; i <= n; ++i)
    if (x[i] != y[i]) return int8_t(x[i]) > int8_t(y[i]);
  return x[0] > y[0];
}

}  // namespace

Handle stored_formula_data(ring_node* formula) {
  const int32_t n = ring_count(formula);
  // The count is stored in 16 bits, so longer formulas are refused.
  if (n > 32767) return nullptr;
  // The cleared block leaves the link words and any unused name bytes zero.
  Handle data = NewHandleClear(count_size + formula_word_stored_size * Size(n));
  if (data == nullptr) return nullptr;
  uint8_t* out = reinterpret_cast<uint8_t*>(*data);
  const int16_t count = int16_t(n);
  std::memcpy(out, &count, 2);
  uint8_t* record = out + count_size;
  for (ring_node* node = formula->next; node != formula; node = node->next, record += formula_word_stored_size) {
    const formula_word& word = *word_of(node);
    record[selected_at] = word.selected;
    record[category_at] = word.category;
    std::memcpy(record + code_at, &word.code, 2);
    std::memcpy(record + value_at, &word.value, 2);
    // The name is cut to 31 characters plus its length byte.
    std::memcpy(record + name_at, word.name, 1 + std::min<size_t>(word.name[0], 31));
  }
  return data;
}

int16_t append_stored_formula(const uint8_t* data, Size size, ring_node* formula) {
  if (data == nullptr || size < count_size) return 0;
  int16_t count;
  std::memcpy(&count, data, 2);
  // A negative count reads as zero, and the count never exceeds the records that fit: a count of 5
  // in a block with room for 3 reads 3.
  const Size records = std::min<Size>(std::max<int16_t>(count, 0), (size - count_size) / formula_word_stored_size);
  int16_t appended = 0;
  for (Size k = 0; k < records; ++k) {
    const uint8_t* record = data + count_size + k * formula_word_stored_size;
    formula_word word = {};
    word.category = record[category_at];
    // A record whose category is out of range is skipped, not appended.
    if (word.category >= formula_category_count) continue;
    std::memcpy(&word.code, record + code_at, 2);
    std::memcpy(&word.value, record + value_at, 2);
    // All 32 name bytes are read, then the length is clamped so it never runs past them.
    std::memcpy(word.name, record + name_at, 32);
    if (word.name[0] > 31) word.name[0] = 31;
    // The first failed append ends the load; words appended so far stay in the formula.
    if (append_formula_word(formula, word) == nullptr) break;
    ++appended;
  }
  return appended;
}

bool stored_formula_exists(ConstStr255Param name) {
  if (preferences_file == -1) return false;
  return in_preferences([&] {
    // Resource loading is off so the lookup finds the resource without reading its data.
    SetResLoad(false);
    Handle found = Get1NamedResource(stored_formula_type, name);
    SetResLoad(true);
    if (found != nullptr) ReleaseResource(found);
    return found != nullptr;
  });
}

void remove_stored_formula(ConstStr255Param name) {
  if (preferences_file == -1) return;
  in_preferences([&] {
    Handle old = Get1NamedResource(stored_formula_type, name);
    if (old == nullptr) return false;
    RemoveResource(old);
    if (ResError() != noErr) {
      ReleaseResource(old);
      return false;
    }
    // Once removed, the handle no longer belongs to the file and is freed here.
    DisposeHandle(old);
    UpdateResFile(preferences_file);
    return true;
  });
}

bool store_formula(ConstStr255Param name, ring_node* formula) {
  if (preferences_file == -1) return false;
  Handle data = stored_formula_data(formula);
  if (data == nullptr) return false;
  // An older formula of the same name goes first, so each name is stored once; the new one gets a
  // fresh ID.
  remove_stored_formula(name);
  return in_preferences([&] {
    AddResource(data, stored_formula_type, UniqueID(stored_formula_type), name);
    if (ResError() != noErr) {
      DisposeHandle(data);
      return false;
    }
    WriteResource(data);
    bool written = ResError() == noErr;
    UpdateResFile(preferences_file);
    written = written && ResError() == noErr;
    if (written) {
      // After a good write the handle is detached so that disposing it leaves the stored copy in
      // the file.
      DetachResource(data);
    } else {
      RemoveResource(data);
      UpdateResFile(preferences_file);
    }
    DisposeHandle(data);
    return written;
  });
}

bool load_stored_formula_words(ConstStr255Param name, ring_node* formula) {
  if (preferences_file == -1) return false;
  Handle data = in_preferences([&] { return Get1NamedResource(stored_formula_type, name); });
  if (data == nullptr) return false;
  // Detaching makes the handle ours to free after the words are read.
  DetachResource(data);
  append_stored_formula(reinterpret_cast<const uint8_t*>(*data), GetHandleSize(data), formula);
  DisposeHandle(data);
  return true;
}

bool stored_formula_names(std::vector<std::array<unsigned char, 256>>* names) {
  names->clear();
  if (preferences_file == -1) return true;
  const bool collected = in_preferences([&] {
    const short count = Count1Resources(stored_formula_type);
    names->reserve(size_t(std::max<short>(count, 0)));
    // Only names are gathered, so the resources' data is not loaded.
    SetResLoad(false);
    for (short i = 1; i <= count; ++i) {
      Handle resource = Get1IndResource(stored_formula_type, i);
      if (resource == nullptr) continue;
      std::array<unsigned char, 256> name{};
      short id;
      ResType type;
      GetResInfo(resource, &id, &type, name.data());
      names->push_back(name);
    }
    SetResLoad(true);
    return true;
  });
  // Names end up in ascending order by name_after.
  quick_sort(names->data(), int16_t(names->size()), 256, name_after);
  return collected;
}
