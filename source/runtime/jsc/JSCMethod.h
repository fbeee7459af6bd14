#pragma once
// One overload set: an adapter slot per argument count 0..12. A call takes
// the overload with the most parameters not above the arguments given.
// Thread: script.
#include "IJSCCallback.h"

#include <array>
#include <memory>

namespace zelo {

class JSCMethod {
public:
  static constexpr int kMaxArgs = 12;

  // A later adapter with the same count replaces the earlier one.
  void addCallback(std::unique_ptr<IJSCCallback> callback);
  // Null when no overload fits.
  IJSCCallback* choose(size_t argc) const;
  void releaseCallbacks();
  int maxArgCount() const { return m_maxArgs; }

private:
  std::array<std::unique_ptr<IJSCCallback>, kMaxArgs + 1> m_slots;
  int m_maxArgs = -1;
};

} // namespace zelo
