/*
 * Stores records in a vector indexed by id and carries them from the synced manager to the
 * render-side one. createArrayBuffer builds a record, then takeId and store place it. At a
 * hand-over copySyncedBuffers duplicates the listed records under the same ids, and
 * applyPendingDeletes empties slots on both sides. A null pointer marks a free slot.
 */
#include "JMArrayBufferManager.h"

#include <cstring>

#include "JMLog.h"

namespace zelo {

JMArrayBufferManager::JMArrayBufferManager() { m_pendingDeletes.reserve(1024); }

JMArrayBufferManager::~JMArrayBufferManager() = default;

// Reuses the lowest free slot before counting up. With ids 1 to 3 created and 2 deleted, it
// answers 2 and m_nextId stays 4.
int32_t JMArrayBufferManager::takeId() {
  for (size_t i = 1; i < m_slots.size(); ++i) {
    if (!m_slots[i]) return static_cast<int32_t>(i);
  }
  return static_cast<int32_t>(m_nextId++);
}

void JMArrayBufferManager::store(int32_t id, std::unique_ptr<JMArrayBufferData> record) {
  if (static_cast<size_t>(id) >= m_slots.size()) m_slots.resize(static_cast<size_t>(id) + 1);
  m_slots[id] = std::move(record);
}

int32_t JMArrayBufferManager::createArrayBuffer(void* data, int32_t byteLength, int32_t type,
                                                int32_t copy,
                                                std::unique_ptr<IArrayBufferHold> hold) {
  if (byteLength < 0) byteLength = 0;
  auto record = std::make_unique<JMArrayBufferData>(type, copy != 0);
  if (copy != 0) {
    // Leaving before takeId means a failed copy uses up no id.
    if (!record->setCopy(data, byteLength)) return -1;
  } else {
    record->setBorrowed(data, byteLength, std::move(hold));
  }
  int32_t id = takeId();
  store(id, std::move(record));
  return id;
}

bool JMArrayBufferManager::updateArrayBuffer(int32_t id, void* data, int32_t byteLength,
                                             std::unique_ptr<IArrayBufferHold> hold) {
  if (id < 0 || static_cast<size_t>(id) >= m_slots.size()) return false;
  JMArrayBufferData* record = m_slots[id].get();
  if (!record) {
    logError("JMArrayBufferManager::updateArrayBuffer error");
    return false;
  }
  record->setBorrowed(data, byteLength, std::move(hold));
  return true;
}

bool JMArrayBufferManager::syncArrayBufferDataToRuntime(int32_t id, const void* data,
                                                        int32_t byteLength) {
  if (id < 0 || static_cast<size_t>(id) >= m_slots.size()) return false;
  JMArrayBufferData* record = m_slots[id].get();
  if (!record) {
    logError("JMArrayBufferManager::syncArrayBufferDataToRuntime error");
    return false;
  }
  if (byteLength != record->byteLength()) {
    logError("JMArrayBufferManager::syncArrayBufferDataToRuntime length error");
    return false;
  }
  // On a borrowing record this writes into the borrowed memory itself. The command view is not
  // rebuilt here; getCommandBuffer notices a changed word 0 on its next call.
  if (byteLength > 0 && data && record->data()) std::memcpy(record->data(), data, byteLength);
  return true;
}

void JMArrayBufferManager::deleteArrayBuffer(int32_t id) {
  if (id < 0 || static_cast<size_t>(id) >= m_slots.size()) return;
  m_slots[id].reset();
}

// The slot stays filled, so takeId passes over this id until the record is really deleted.
void JMArrayBufferManager::addPendingDelete(int32_t id) { m_pendingDeletes.push_back(id); }

void JMArrayBufferManager::clear() {
  m_slots.clear();
  m_pendingDeletes.clear();
  m_nextId = 1;
}

void JMArrayBufferManager::copyOne(const JMArrayBufferData& source, int32_t id) {
  JMArrayBufferData* copy = m_slots[id].get();
  // A record's type, and with it whether it has a command view, is fixed when it is built, so
  // another type needs a new record.
  if (!copy || copy->type() != source.type()) {
    m_slots[id] = std::make_unique<JMArrayBufferData>(source.type(), true);
    copy = m_slots[id].get();
  }
  // An id whose copy failed reads as free rather than as an empty buffer.
  if (!copy->setCopy(source.data(), source.byteLength())) m_slots[id].reset();
}

void JMArrayBufferManager::copySyncedBuffers(const JMArrayBufferManager& synced,
                                             const int32_t* ids, int32_t count) {
  // Grown first, so an id that passes the check against the synced table also indexes this one.
  if (m_slots.size() < synced.m_slots.size()) m_slots.resize(synced.m_slots.size());
  for (int32_t i = 0; ids && i < count; ++i) {
    int32_t id = ids[i];
    if (id < 1 || static_cast<size_t>(id) >= synced.m_slots.size()) continue;
    const JMArrayBufferData* source = synced.m_slots[id].get();
    if (source) {
      copyOne(*source, id);
    } else {
      m_slots[id].reset();
    }
  }
}

void JMArrayBufferManager::applyPendingDeletes(JMArrayBufferManager& synced) {
  // An id listed twice does no harm: the second delete finds an empty slot.
  for (int32_t id : synced.m_pendingDeletes) {
    synced.deleteArrayBuffer(id);
    deleteArrayBuffer(id);
  }
  synced.m_pendingDeletes.clear();
}

} // namespace zelo
