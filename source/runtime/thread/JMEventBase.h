#pragma once
// An event handed to listeners; subclasses carry more. Worker threads emit
// id 0 when their loop begins and id 1 when it ends.
#include <cstdint>

namespace zelo {

struct JMEventBase {
  explicit JMEventBase(int32_t eventId = 0) : m_eventId(eventId) {}
  virtual ~JMEventBase() = default;

  int32_t m_eventId;
};

} // namespace zelo
