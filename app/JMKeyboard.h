#pragma once
// The window's keyboard as a desktop browser reports it: each press and
// release of a key becomes a key record with the browser's names for the
// key (what it types, or its name) and for its place on the keyboard, the
// legacy key code and the modifiers held. A press of a key already held is
// the system's repeat. Keys still held when the window loses the focus are
// released, so a game never sees a key stuck down.
//
// Thread: main.
#include "JMInputEvents.h"

#include <vector>

typedef struct _GdkEventKey GdkEventKey;

namespace zelo {

class JMKeyboard {
public:
  // A press or release the window got; the record is added to records.
  void press(const GdkEventKey& event, std::vector<JMKeyRecord>& records);
  void release(const GdkEventKey& event, std::vector<JMKeyRecord>& records);
  // Whether the key of this event is held (pressed while the game had it).
  bool holds(const GdkEventKey& event) const;
  // A key up for every key held.
  void releaseAll(std::vector<JMKeyRecord>& records);

private:
  struct Held {
    unsigned hardwareCode;
    JMKeyRecord down;
  };
  static JMKeyRecord record(const GdkEventKey& event, int32_t type);

  std::vector<Held> m_held;
};

} // namespace zelo
