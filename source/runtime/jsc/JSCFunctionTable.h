#pragma once
// The adapters of the global native functions by their function objects:
// found on every call a script makes to one of them, so a lookup is a
// multiply and, mostly, one probe of a flat array (open addressing, at most
// half full), not a walk of a node list.
// Thread: script, everything here.
#include "IJSCFunction.h"

#include <JavaScriptCore/JavaScript.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zelo {

class JSCFunctionTable {
public:
  // Replaces the adapter of a function object already in the table.
  void set(JSObjectRef function, std::unique_ptr<IJSCFunction> adapter);
  IJSCFunction* find(JSObjectRef function) const {
    if (m_slots.empty()) return nullptr;
    size_t mask = m_slots.size() - 1;
    for (size_t i = indexOf(function) & mask;; i = (i + 1) & mask) {
      const Slot& slot = m_slots[i];
      if (slot.function == function) return slot.adapter.get();
      if (!slot.function) return nullptr;
    }
  }
  void clear();
  size_t size() const { return m_count; }

private:
  struct Slot {
    JSObjectRef function = nullptr;
    std::unique_ptr<IJSCFunction> adapter;
  };
  // Objects are 16-byte aligned: the low bits say nothing.
  static size_t indexOf(JSObjectRef function) {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(function) >> 4) * 0x9E3779B97F4A7C15ull >> 24);
  }
  void grow();

  std::vector<Slot> m_slots;
  size_t m_count = 0;
};

} // namespace zelo
