/*
 * Keeps the ring consistent: unlink joins both neighbours, then points the node at itself, so
 * unlinking again changes nothing.
 */
#include "JMListNode.h"

#include <atomic>

namespace zelo {

namespace {
std::atomic<int32_t> nextNodeId{0};
}

JMListNode::JMListNode()
    : m_prev(this), m_next(this), m_id(nextNodeId.fetch_add(1, std::memory_order_relaxed)) {}

JMListNode::~JMListNode() { unlink(); }

void JMListNode::unlink() {
  m_prev->m_next = m_next;
  m_next->m_prev = m_prev;
  m_prev = this;
  m_next = this;
}

} // namespace zelo
