/*
 * Tickets count from 1, so the initial 0 refuses no first reply.
 */
#include "BXReplyOrder.h"

namespace zelo {

uint64_t BXReplyOrder::issue() { return ++m_issued; }

bool BXReplyOrder::take(uint64_t ticket) {
  if (ticket <= m_applied) return false;
  m_applied = ticket;
  return true;
}

} // namespace zelo
