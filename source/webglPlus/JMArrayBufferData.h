#pragma once
// One shared buffer: bytes the record owns (a copy) or borrows from a script
// ArrayBuffer (kept alive by its hold). Type 1 is a command list whose word 0
// counts the words in use, itself included.
//
// Thread: the thread that owns the manager holding the record.
#include <cstdint>
#include <memory>

#include "IArrayBufferHold.h"
#include "JMCommandView.h"

namespace zelo {

class JMArrayBufferData {
public:
  static constexpr int32_t kCommandType = 1;

  JMArrayBufferData(int32_t type, bool ownsData);
  ~JMArrayBufferData();
  JMArrayBufferData(const JMArrayBufferData&) = delete;
  JMArrayBufferData& operator=(const JMArrayBufferData&) = delete;

  // Owns a copy of the bytes, reusing the block when the length is the same.
  // False (record empty) when the allocation fails.
  bool setCopy(const void* data, int32_t byteLength);
  // Refers to bytes it does not own; hold keeps them alive (may be null for
  // memory the caller guarantees).
  void setBorrowed(void* data, int32_t byteLength, std::unique_ptr<IArrayBufferHold> hold);

  // The command list as it stands now, or null when the record is not a
  // command list. Rebuilt only when word 0 changed since the last look.
  const JMCommandView* getCommandBuffer();

  unsigned char* data() const { return m_data; }
  int32_t byteLength() const { return m_byteLength; }
  bool ownsData() const { return m_ownsData; }
  int32_t type() const { return m_type; }
  int32_t lastWordCount() const { return m_lastWordCount; }
  bool hasView() const { return m_view != nullptr; }

private:
  void release();
  int32_t readWordCount() const;
  void rebuildView(int32_t wordCount);
  // After the bytes changed: the view describes the new bytes or nothing.
  void resetView();

  unsigned char* m_data = nullptr;
  int32_t m_byteLength = 0;
  bool m_ownsData;
  int32_t m_type;
  int32_t m_lastWordCount = 0;
  std::unique_ptr<JMCommandView> m_view;
  std::unique_ptr<IArrayBufferHold> m_hold;
};

} // namespace zelo
