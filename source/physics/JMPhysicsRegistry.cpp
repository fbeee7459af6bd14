#include "JMPhysicsRegistry.h"

#include "JMLog.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace zelo {

namespace {

uintptr_t addressOf(int64_t handle) { return static_cast<uintptr_t>(handle); }

int64_t handleOf(const void* object) {
  return static_cast<int64_t>(reinterpret_cast<uintptr_t>(object));
}

// Refusals are logged once per method and reason, so a script that loops
// over a bad handle does not flood the log.
std::unordered_set<std::string>& loggedRefusals() {
  static std::unordered_set<std::string> logged;
  return logged;
}

} // namespace

JMPhysicsRegistry& JMPhysicsRegistry::getInstance() {
  static JMPhysicsRegistry registry;
  return registry;
}

int64_t JMPhysicsRegistry::add(const void* object, Entry entry) {
  if (!object) return 0;
  auto address = reinterpret_cast<uintptr_t>(object);
  Slot& slot = m_entries[address];
  for (Entry& e : slot) {
    if (e.kind != entry.kind || e.origin == Origin::Owned) continue;
    // A lasting handle stays lasting when a handler is passed the same
    // record for one call.
    if (entry.origin == Origin::Volatile && e.origin != Origin::Volatile) return handleOf(object);
    if (e.origin == Origin::Volatile || e.owner == entry.owner) {
      bool newOwner = entry.owner && e.owner != entry.owner;
      e = entry;
      if (newOwner) m_children[entry.owner].push_back(address);
      return handleOf(object);
    }
  }
  slot.push_back(entry);
  if (entry.owner) m_children[entry.owner].push_back(address);
  return handleOf(object);
}

int64_t JMPhysicsRegistry::addOwned(void* object, PhysKind kind, Deleter deleter) {
  return add(object, {kind, Origin::Owned, 0, nullptr, deleter});
}

int64_t JMPhysicsRegistry::addLive(const void* object, PhysKind kind, const void* owner) {
  // A member of memory that Bullet may move is as short-lived as its owner.
  auto it = m_entries.find(reinterpret_cast<uintptr_t>(owner));
  if (it != m_entries.end() && !it->second.empty() && it->second[0].origin == Origin::Volatile) {
    return addVolatile(object, kind);
  }
  return add(object, {kind, Origin::Live, 0, owner, nullptr});
}

bool JMPhysicsRegistry::isRegistered(int64_t handle) const {
  auto it = m_entries.find(addressOf(handle));
  if (it == m_entries.end()) return false;
  for (const Entry& e : it->second) {
    if (valid(e)) return true;
  }
  return false;
}

int64_t JMPhysicsRegistry::addVolatile(const void* object, PhysKind kind) {
  return add(object, {kind, Origin::Volatile, m_epoch, nullptr, nullptr});
}

int64_t JMPhysicsRegistry::addScratch(const void* object, PhysKind kind) {
  return add(object, {kind, Origin::Scratch, 0, nullptr, nullptr});
}

bool JMPhysicsRegistry::valid(const Entry& e) const {
  return e.origin != Origin::Volatile || e.epoch == m_epoch;
}

const JMPhysicsRegistry::Entry* JMPhysicsRegistry::match(const Slot& slot, PhysKind wanted) const {
  for (const Entry& e : slot) {
    if (valid(e) && physKindIsA(e.kind, wanted)) return &e;
  }
  return nullptr;
}

void* JMPhysicsRegistry::find(int64_t handle, PhysKind wanted, const char* method) const {
  auto it = m_entries.find(addressOf(handle));
  if (it != m_entries.end() && match(it->second, wanted)) return reinterpret_cast<void*>(it->first);
  logRefusal(method, handle == 0 ? "null handle" : "not a live handle of the right kind", handle);
  return nullptr;
}

PhysKind JMPhysicsRegistry::kindOf(int64_t handle) const {
  auto it = m_entries.find(addressOf(handle));
  if (it == m_entries.end()) return PhysKind::Any;
  for (const Entry& e : it->second) {
    if (valid(e)) return e.kind;
  }
  return PhysKind::Any;
}

void JMPhysicsRegistry::logRefusal(const char* method, const char* why, int64_t handle) const {
  std::string key = std::string(method) + "|" + why;
  if (!loggedRefusals().insert(key).second) return;
  JM_LOG_ERROR("zeloMorixBullet::%s: %s (%lld)", method, why, static_cast<long long>(handle));
}

bool JMPhysicsRegistry::refuseWhileBusy(const char* method) const {
  if (!busy()) return false;
  logRefusal(method, "refused while a simulation step or query runs", 0);
  return true;
}

const JMPhysicsRegistry::Entry* JMPhysicsRegistry::destroyable(int64_t handle, PhysKind wanted,
                                                                const char* method) const {
  if (handle == 0) return nullptr;
  if (refuseWhileBusy(method)) return nullptr;
  auto it = m_entries.find(addressOf(handle));
  if (it == m_entries.end()) {
    logRefusal(method, "not a live handle (destroyed twice?)", handle);
    return nullptr;
  }
  auto owned = std::find_if(it->second.begin(), it->second.end(), [&](const Entry& e) {
    return e.origin == Origin::Owned && physKindIsA(e.kind, wanted);
  });
  if (owned == it->second.end()) {
    logRefusal(method, "not an object the script owns of this kind", handle);
    return nullptr;
  }
  if (useCount(reinterpret_cast<void*>(it->first)) > 0) {
    logRefusal(method, "still in use", handle);
    return nullptr;
  }
  return &*owned;
}

bool JMPhysicsRegistry::canDestroy(int64_t handle, PhysKind wanted, const char* method) const {
  return destroyable(handle, wanted, method) != nullptr;
}

bool JMPhysicsRegistry::destroy(int64_t handle, PhysKind wanted, const char* method) {
  const Entry* owned = destroyable(handle, wanted, method);
  if (!owned) return false;
  Entry entry = *owned;
  uintptr_t address = addressOf(handle);
  m_entries.erase(address);
  freeOwned(address, entry);
  return true;
}

void JMPhysicsRegistry::freeOwned(uintptr_t address, Entry entry) {
  void* object = reinterpret_cast<void*>(address);
  forgetChildren(object);
  dropUses(object);
  m_useCounts.erase(object);
  touch();
  entry.deleter(object);
}

void JMPhysicsRegistry::forgetChildren(const void* owner) {
  auto it = m_children.find(owner);
  if (it == m_children.end()) return;
  std::vector<uintptr_t> children = std::move(it->second);
  m_children.erase(it);
  for (uintptr_t child : children) {
    auto slot = m_entries.find(child);
    if (slot == m_entries.end()) continue;
    // The owner's memory is gone: whatever else the address was handed out
    // as (another owner's member, a handler's record) ends with it.
    auto& entries = slot->second;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const Entry& e) {
                                   return e.origin == Origin::Live || e.origin == Origin::Volatile;
                                 }),
                  entries.end());
    bool owned = std::any_of(entries.begin(), entries.end(),
                             [](const Entry& e) { return e.origin == Origin::Owned; });
    if (entries.empty()) m_entries.erase(slot);
    if (!owned) dropUses(reinterpret_cast<void*>(child));
    forgetChildren(reinterpret_cast<void*>(child));
  }
}

void JMPhysicsRegistry::addUse(const void* user, const void* used) {
  if (!user || !used) return;
  m_uses[user].push_back(used);
  ++m_useCounts[used];
}

void JMPhysicsRegistry::removeUse(const void* user, const void* used) {
  auto it = m_uses.find(user);
  if (it == m_uses.end()) return;
  auto pos = std::find(it->second.begin(), it->second.end(), used);
  if (pos == it->second.end()) return;
  it->second.erase(pos);
  if (--m_useCounts[used] <= 0) m_useCounts.erase(used);
}

void JMPhysicsRegistry::dropUses(const void* user) {
  auto it = m_uses.find(user);
  if (it == m_uses.end()) return;
  for (const void* used : it->second) {
    if (--m_useCounts[used] <= 0) m_useCounts.erase(used);
  }
  m_uses.erase(it);
}

// Members are counted as used but not listed under the world: a world of a
// million bodies is emptied without searching a list per body.
bool JMPhysicsRegistry::join(const void* member, const void* world) {
  if (!member || !m_worldOf.emplace(member, world).second) return false;
  ++m_useCounts[member];
  return true;
}

bool JMPhysicsRegistry::leave(const void* member, const void* world) {
  auto it = m_worldOf.find(member);
  if (it == m_worldOf.end() || it->second != world) return false;
  m_worldOf.erase(it);
  if (--m_useCounts[member] <= 0) m_useCounts.erase(member);
  return true;
}

int JMPhysicsRegistry::useCount(const void* used) const {
  auto it = m_useCounts.find(used);
  return it == m_useCounts.end() ? 0 : it->second;
}

void JMPhysicsRegistry::releaseAll(const std::function<void(void* world)>& emptyWorld) {
  for (auto& [address, slot] : m_entries) {
    for (const Entry& e : slot) {
      if (e.origin == Origin::Owned && physKindIsA(e.kind, PhysKind::CollisionWorld)) {
        emptyWorld(reinterpret_cast<void*>(address));
      }
    }
  }
  // Free whatever nothing uses, again and again: users go before what they use.
  bool progress = true;
  while (progress) {
    progress = false;
    std::vector<std::pair<uintptr_t, Entry>> ready;
    for (auto& [address, slot] : m_entries) {
      for (const Entry& e : slot) {
        if (e.origin == Origin::Owned && useCount(reinterpret_cast<void*>(address)) == 0) {
          ready.emplace_back(address, e);
        }
      }
    }
    for (auto& [address, entry] : ready) {
      auto it = m_entries.find(address);
      if (it == m_entries.end()) continue;
      m_entries.erase(it);
      freeOwned(address, entry);
      progress = true;
    }
  }
  size_t left = 0;
  for (auto& [address, slot] : m_entries) {
    for (const Entry& e : slot) left += e.origin == Origin::Owned;
  }
  // A cycle of uses cannot arise from the script surface; whatever is left
  // is not freed rather than freed in an unsafe order.
  if (left) JM_LOG_ERROR("zeloMorixBullet: %zu physics objects left at exit", left);
  m_entries.clear();
  m_children.clear();
  m_uses.clear();
  m_useCounts.clear();
  m_worldOf.clear();
  touch();
}

} // namespace zelo
