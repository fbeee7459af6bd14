#pragma once
// Slot table of shared buffers under small integer ids (slot 0 is never
// handed out). The script-side and synced managers live on the script
// thread; the render-side one on the render thread, written by the script
// thread only during the frame hand-over while the render thread waits.
// No lock: that hand-over is the only exclusion.
#include <cstdint>
#include <memory>
#include <vector>

#include "IArrayBufferHold.h"
#include "JMArrayBufferData.h"

namespace zelo {

class JMArrayBufferManager {
public:
  JMArrayBufferManager();
  ~JMArrayBufferManager();
  JMArrayBufferManager(const JMArrayBufferManager&) = delete;
  JMArrayBufferManager& operator=(const JMArrayBufferManager&) = delete;

  // Thread: the manager's owner. copy 0 borrows the bytes (hold keeps them
  // alive); any other value copies them. Answers the id, or -1 when a copy
  // could not be allocated. A negative length counts as 0.
  int32_t createArrayBuffer(void* data, int32_t byteLength, int32_t type, int32_t copy,
                            std::unique_ptr<IArrayBufferHold> hold = nullptr);
  // Thread: the manager's owner. The record borrows the new bytes.
  bool updateArrayBuffer(int32_t id, void* data, int32_t byteLength,
                         std::unique_ptr<IArrayBufferHold> hold = nullptr);
  // Thread: the manager's owner. Copies over the record's bytes, same length only.
  bool syncArrayBufferDataToRuntime(int32_t id, const void* data, int32_t byteLength);
  void deleteArrayBuffer(int32_t id);
  void addPendingDelete(int32_t id);
  void clear();

  // The record under the id, or null for an id outside the table or a free slot.
  JMArrayBufferData* get(int32_t id) const {
    if (id < 1 || static_cast<size_t>(id) >= m_slots.size()) return nullptr;
    return m_slots[id].get();
  }
  int32_t tableLength() const { return static_cast<int32_t>(m_slots.size()); }
  uint32_t nextId() const { return m_nextId; }
  const std::vector<int32_t>& pendingDeletes() const { return m_pendingDeletes; }

  // Frame hand-over, on the render-side manager. Thread: the script thread
  // while the render thread waits idle.
  // Copies the listed ids of the synced manager (a free source slot deletes
  // the copy).
  void copySyncedBuffers(const JMArrayBufferManager& synced, const int32_t* ids, int32_t count);
  // Deletes every pending id of the synced manager there and here, then
  // empties the list. Run at every hand-over, with or without a sync list.
  void applyPendingDeletes(JMArrayBufferManager& synced);

private:
  int32_t takeId();
  void store(int32_t id, std::unique_ptr<JMArrayBufferData> record);
  void copyOne(const JMArrayBufferData& source, int32_t id);

  uint32_t m_nextId = 1;
  std::vector<std::unique_ptr<JMArrayBufferData>> m_slots;
  std::vector<int32_t> m_pendingDeletes;
};

} // namespace zelo
