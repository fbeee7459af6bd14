#pragma once
// The order of replies that each replace the same whole state (a list a
// screen shows): replies run side by side and may come back in any order,
// so a reply is applied only when no reply of a later request has been
// applied before it; an early reply arriving late cannot undo a newer one.
//
// Thread: main.
#include <cstdint>

namespace zelo {

class BXReplyOrder {
public:
  // The ticket of a request about to be sent.
  uint64_t issue();
  // Whether the reply of ticket may set the state; once it does, the
  // replies of older tickets may not.
  bool take(uint64_t ticket);

private:
  uint64_t m_issued = 0;
  uint64_t m_applied = 0;
};

} // namespace zelo
