/*
 * The vector is indexed by id, with null marking an empty entry; the current table is held per
 * thread, so each script thread sees its own.
 */
#include "JMOrderResManager.h"

#include "JMLog.h"

namespace zelo {

namespace {
thread_local JMOrderResManager* currentTable = nullptr;
}

bool JMOrderResManager::setRes(int32_t id, JSCallbackFuncObj* object) {
  if (id < 0 || id > kMaxId) {
    JM_LOG_ERROR("JMOrderResManager::setRes error m_vRes[%d] != NULL", id);
    return false;
  }
  size_t index = static_cast<size_t>(id);
  // Grows just far enough: id 7 in an empty table makes eight entries, all null until the store
  // below.
  if (index >= m_res.size()) m_res.resize(index + 1, nullptr);
  if (m_res[index]) {
    JM_LOG_ERROR("JMOrderResManager::setRes error m_vRes[%d] != NULL", id);
    return false;
  }
  m_res[index] = object;
  return true;
}

JSCallbackFuncObj* JMOrderResManager::getRes(int32_t id) const {
  if (id < 0 || static_cast<size_t>(id) >= m_res.size()) return nullptr;
  return m_res[static_cast<size_t>(id)];
}

void JMOrderResManager::clearRes(int32_t id, const JSCallbackFuncObj* object) {
  if (id < 0 || static_cast<size_t>(id) >= m_res.size()) return;
  // An object refused by setRes may still ask for removal; the comparison keeps the holder in
  // place.
  if (m_res[static_cast<size_t>(id)] == object) m_res[static_cast<size_t>(id)] = nullptr;
}

JMOrderResManager* JMOrderResManager::current() { return currentTable; }

void JMOrderResManager::setCurrent(JMOrderResManager* table) { currentTable = table; }

} // namespace zelo
