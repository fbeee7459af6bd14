#pragma once
// Intrusive doubly linked node with an id from a process-wide counter (ids
// are never reused). A node in no list points to itself both ways.
#include <cstdint>

namespace zelo {

class JMListNode {
public:
  // Thread: any.
  JMListNode();
  virtual ~JMListNode();
  JMListNode(const JMListNode&) = delete;
  JMListNode& operator=(const JMListNode&) = delete;

  int32_t nodeId() const { return m_id; }
  JMListNode* prev() const { return m_prev; }
  JMListNode* next() const { return m_next; }
  void unlink();

private:
  JMListNode* m_prev;
  JMListNode* m_next;
  int32_t m_id;
};

} // namespace zelo
